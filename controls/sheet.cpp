/*
 * Opens a dialog without blocking and, once it finishes, schedules its deletion and hands the
 * result to the handler.
 */
#include "controls/sheet.h"

#include <QDialog>

namespace kx {

void openSheet(QDialog* sheet, std::function<void(int result)> completionHandler)
{
    QObject::connect(sheet, &QDialog::finished, sheet,
                     [sheet, handler = std::move(completionHandler)](int result) {
                         // Deletion waits for the event loop, so the handler can still read the
                         // dialog.
                         sheet->deleteLater();
                         if (handler)
                             handler(result);
                     });
    sheet->open();
}

} // namespace kx
