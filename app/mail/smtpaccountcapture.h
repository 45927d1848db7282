#pragma once

#include "app/mail/smtpaccount.h"

#include <QObject>

#include <functional>

class SmtpPasswordStore;

// The SMTP account taken from the defaults when a delivery is made, so later changes of the
// preferences do not reach it; the password for its login follows from the store, which answers
// later (after asking the user, when the password could not be stored).
class SmtpAccountCapture : public QObject
{
    Q_OBJECT

public:
    explicit SmtpAccountCapture(SmtpPasswordStore& store, QObject* parent = nullptr);

    // Whether the store answered; account() holds the password from then on.
    bool isReady() const { return m_ready; }
    const SmtpAccount& account() const { return m_account; }
    // Why there is no password, once ready: it could not be read, or the user declined to enter
    // it. Empty when there is one.
    QString error() const { return m_error; }

    // Calls ready once the store answered: at once when it has, else later on this thread.
    void whenReady(std::function<void()> ready);

private:
    SmtpAccount m_account;
    bool m_ready = false;
    QString m_error;
    std::function<void()> m_waiting;
};
