/*
 * Turns the result of an update check into at most one open message box. checkFinished is wired to
 * the checker's signal in the constructor and picks one of three boxes, or none when a background
 * check has nothing to offer. Each box goes through show, which closes the one before it and keeps
 * a pointer to the new one. The boxes are shown without blocking, so the code returns at once and
 * a button's work runs later from its clicked signal.
 */
#include "app/webui/updateannouncer.h"

#include "app/webui/kxnewspageview.h"
#include "controls/kithooks.h"
#include "controls/plaintext.h"
#include "kit/strings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"WebServiceStrings"_s, key);
}

} // namespace

UpdateAnnouncer::UpdateAnnouncer(UpdateChecker& checker, QObject* parent)
    : QObject(parent)
{
    connect(&checker, &UpdateChecker::checkFinished, this, &UpdateAnnouncer::checkFinished);
}

void UpdateAnnouncer::checkFinished(const UpdateChecker::Result& result)
{
    if (result.update) {
        const UpdateChecker::Update& update = *result.update;
        auto* message =
            new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(), {});
        plaintext::setMessageTexts(*message, text(u"UpdateAvailableFormat"_s).arg(update.version),
                                   update.title);
        // A link that fails this test still gets its update announced, just without the button
        // that opens the page.
        if (KXNewsPageView::opensInBrowser(update.link)) {
            QPushButton* open =
                message->addButton(text(u"ShowUpdatePageButton"_s), QMessageBox::AcceptRole);
            // The click comes after this call has returned, when the result behind the reference
            // may be gone, so the lambda keeps its own copy of the link.
            const QUrl link = update.link;
            connect(open, &QPushButton::clicked, this, [link] { kx::openUrl(link); });
        }
        message->addButton(text(u"LaterButton"_s), QMessageBox::RejectRole);
        show(message);
    } else if (result.userInitiated && result.error.isNull()) {
        show(new QMessageBox(QMessageBox::Information, QApplication::applicationDisplayName(),
                             text(u"UpToDateMessage"_s), QMessageBox::Ok));
    } else if (result.userInitiated) {
        auto* message = new QMessageBox(
            QMessageBox::Warning, QApplication::applicationDisplayName(), {}, QMessageBox::Ok);
        plaintext::setMessageTexts(*message, text(u"UpdateCheckFailedMessage"_s),
                                   result.error.localizedDescription());
        show(message);
    }
}

void UpdateAnnouncer::show(QMessageBox* message)
{
    // A newer message takes the place of one still open.
    if (m_message)
        m_message->close();
    // Closing also deletes the box; m_message is a QPointer and becomes null by itself.
    message->setAttribute(Qt::WA_DeleteOnClose);
    // It waits beside the windows; no window need wait for it.
    message->setWindowModality(Qt::NonModal);
    m_message = message;
    message->show();
}
