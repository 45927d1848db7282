/*
 * Builds a warning box that lists file names one per line below a message, and opens it without
 * making the caller wait.
 */
#include "workspaces/common/filesleftoutalert.h"

#include "kit/strings.h"

#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

void presentFilesLeftOut(QWidget* window, const QStringList& fileNames, const QString& message)
{
    if (fileNames.isEmpty())
        return;
    // The names come from files and users: plain text, never markup.
    auto* alert = new QMessageBox(
        QMessageBox::Warning, Strings::text(u"LocalizeableStrings"_s, u"FilesLeftOutTitle"_s),
        (message.isEmpty() ? Strings::text(u"LocalizeableStrings"_s, u"FilesLeftOutMessage"_s)
                           : message) +
            u"\n\n"_s + fileNames.join(u'\n'),
        QMessageBox::Ok, window);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    // open() returns at once and no caller keeps the box, so it deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
