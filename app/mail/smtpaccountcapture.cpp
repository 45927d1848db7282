#include "app/mail/smtpaccountcapture.h"

#include "app/mail/smtppasswordstore.h"

#include <QPointer>

SmtpAccountCapture::SmtpAccountCapture(SmtpPasswordStore& store, QObject* parent)
    : QObject(parent)
    , m_account(SmtpAccount::fromDefaults(QString()))
{
    QPointer<SmtpAccountCapture> self(this);
    store.readPassword([self](std::optional<QString> password, const QString& error) {
        if (!self)
            return;
        self->m_account.password = password.value_or(QString());
        self->m_error = password ? QString() : error;
        self->m_ready = true;
        if (self->m_waiting)
            std::exchange(self->m_waiting, nullptr)();
    });
}

void SmtpAccountCapture::whenReady(std::function<void()> ready)
{
    if (m_ready)
        ready();
    else
        m_waiting = std::move(ready);
}
