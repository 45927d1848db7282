/*
 * Copies the account at construction and requests its password from the store. The answer sets the
 * password or the error, then m_ready, and last runs the callback kept by whenReady(), which holds
 * one at a time.
 */
#include "app/mail/smtpaccountcapture.h"

#include "app/mail/smtppasswordstore.h"
#include "kit/strings.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

SmtpAccountCapture::SmtpAccountCapture(SmtpPasswordStore& store, QObject* parent)
    : QObject(parent)
    , m_account(SmtpAccount::fromDefaults(QString()))
{
    QPointer<SmtpAccountCapture> self(this);
    const auto arrived = [self](std::optional<QString> password, const QString& error) {
        // The store may answer after this object is gone.
        if (!self)
            return;
        self->m_account.password = password.value_or(QString());
        if (password)
            self->m_error.clear();
        else if (error.isEmpty())
            self->m_error = Strings::text(u"LocalizeableStrings"_s, u"SMTPPasswordNotEntered"_s);
        else
            self->m_error = error;
        self->m_ready = true;
        // Emptied before the call, so the callback runs once.
        if (self->m_waiting)
            std::exchange(self->m_waiting, nullptr)();
    };
    store.passwordForLogin(m_account.userName, m_account.host, arrived);
}

void SmtpAccountCapture::whenReady(std::function<void()> ready)
{
    if (m_ready)
        ready();
    else
        m_waiting = std::move(ready);
}
