#pragma once

#include <QList>
#include <QString>

#include <optional>

// Where and how to reach the SMTP server.
struct SmtpAttempt
{
    enum class Security { Plain, StartTls, ImplicitTls };
    QString host;
    int port = 0;
    Security security = Security::StartTls;
};

// The SMTP account of the defaults, copied when a delivery or a connection test is made.
struct SmtpAccount
{
    QString host;
    qint64 port = 587;
    bool useSSL = true;
    bool autoSettings = true;
    QString userName;
    QString password;

    // The account of the defaults with the given password: automatic settings mean port 587
    // with TLS; otherwise the port's integer value and "KXDefaultUseTLSSSL".
    static SmtpAccount fromDefaults(const QString& password);
    // The integer a typed port begins with (blanks and a sign may come first); none when the
    // text begins otherwise.
    static std::optional<qint64> portFromText(const QString& typed);

    // The connections tried in order. Automatic settings: 587 and 25 with STARTTLS, then 465
    // with TLS from the start. Manual settings: the port alone, STARTTLS when TLS is on
    // (TLS from the start on 465, where STARTTLS is not spoken), else plain.
    QList<SmtpAttempt> attempts() const;
};
