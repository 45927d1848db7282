/*
 * Opens a file dialog without blocking and hands its outcome to a callback, and links a dialog's
 * starting folder to earlier choices.
 */
#include "controls/filedialogrunner.h"

#include "kit/recentfolders.h"

#include <QFileDialog>

void openFileDialogWindowModal(QFileDialog& dialog, std::function<void(const QString& path)> done)
{
    dialog.setWindowModality(Qt::WindowModal);
    // The signal comes on cancelling too, so `done` hears of either end; the single shot keeps a
    // reopened dialog from calling it again.
    QObject::connect(
        &dialog, &QDialog::finished, &dialog,
        [&dialog, done = std::move(done)](int result) {
            const QStringList files = dialog.selectedFiles();
            done(result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString());
        },
        Qt::SingleShotConnection);
    dialog.open();
}

void startInRecentFolder(QFileDialog& dialog, recentfolders::Kind kind)
{
    dialog.setDirectory(recentfolders::folderFor(kind));
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog,
                     [kind](const QStringList& files) {
                         if (!files.isEmpty())
                             recentfolders::remember(kind, files.constFirst());
                     });
}
