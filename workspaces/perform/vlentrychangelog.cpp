/*
 * Empties an entry's change log and provides the two dialogs that lead up to it, a question with
 * three answers and a save dialog for CSV. Neither dialog clears or writes anything itself: the
 * outcome goes to the callbacks the caller passes in.
 */
#include "workspaces/perform/vlentrychangelog.h"

#include "document/vldocument.h"
#include "kit/notificationcenter.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlmeetingentry.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace vlentrychangelog {

void clearChangeLog(VLDocument& document, const std::shared_ptr<VLMeetingEntry>& entry)
{
    // The log is emptied and the change marked before the notification is posted, so whoever
    // answers it reads the final state.
    entry->clearChangeLog();
    entry->setChanged(true);
    document.updateChangeCountDone();
    // What shows the entry's last change shows now that there is none.
    NotificationCenter::defaultCenter().post(
        u"VLEntryPropsDidChanged"_s, &document,
        {{u"item"_s, QVariant::fromValue(entry)}, {u"key"_s, u"changeLog"_s}});
}

void askBeforeClearing(QWidget& window, std::function<void()> save, std::function<void()> clear)
{
    const QString sharedStrings = u"LocalizeableStrings"_s;
    auto* question =
        new QMessageBox(QMessageBox::Information, QString(),
                        Strings::text(u"VLPerformViewStrings"_s, u"LVClearLogWarningMsg"_s),
                        QMessageBox::NoButton, &window);
    QAbstractButton* yes =
        question->addButton(Strings::text(sharedStrings, u"Yes"_s), QMessageBox::YesRole);
    QAbstractButton* no =
        question->addButton(Strings::text(sharedStrings, u"No"_s), QMessageBox::NoRole);
    QAbstractButton* cancel =
        question->addButton(Strings::text(sharedStrings, u"Cancel"_s), QMessageBox::RejectRole);
    // Escape or closing the box counts as Cancel, so neither callback runs and the log stays.
    question->setEscapeButton(cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    QObject::connect(
        question, &QDialog::finished, question,
        [question, yes, no, save = std::move(save), clear = std::move(clear)] {
            // The answer is told by the button itself, because the result code of a message box
            // with custom buttons carries no defined meaning.
            QAbstractButton* answer = question->clickedButton();
            if (answer == yes)
                save();
            else if (answer == no)
                clear();
        },
        Qt::SingleShotConnection);
    question->open();
}

void runCsvSaveDialog(QWidget& window, const FileDialogRunner& runner, const QString& proposedName,
                      std::function<void(const QString& path)> done)
{
    auto* dialog = new QFileDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets this one: "notes" becomes "notes.csv".
    dialog->setDefaultSuffix(u"csv"_s);
    dialog->setNameFilter(u"CSV (*.csv)"_s);
    // The suffix is added before the name is made valid, so the name is treated as a whole.
    dialog->selectFile(kx::makeValidFilename(proposedName + u".csv"_s));
    runner(*dialog, std::move(done));
}

} // namespace vlentrychangelog
