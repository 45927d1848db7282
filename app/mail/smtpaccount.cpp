#include "app/mail/smtpaccount.h"

#include "kit/defaults.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int submissionPort = 587;
constexpr int relayPort = 25;
constexpr int implicitTlsPort = 465;

} // namespace

SmtpAccount SmtpAccount::fromDefaults(const QString& password)
{
    const Defaults& defaults = Defaults::shared();
    SmtpAccount account;
    account.password = password;
    account.userName = defaults.stringValue(u"KXDefaultSMTPUserName"_s);
    account.host = defaults.stringValue(u"KXDefaultSMTPHostName"_s);
    account.autoSettings = defaults.boolValue(u"KXDefaultAutoConnectionSettings"_s);
    if (account.autoSettings) {
        account.useSSL = true;
        account.port = submissionPort;
    } else {
        // The port is stored as typed; its leading integer counts, as the form checks it.
        const QString typed = defaults.stringValue(u"KXDefaultSMTPPort"_s).trimmed();
        qsizetype digits = 0;
        while (digits < typed.size() && typed.at(digits).isDigit())
            ++digits;
        account.port = typed.left(digits).toLongLong();
        account.useSSL = defaults.boolValue(u"KXDefaultUseTLSSSL"_s);
    }
    return account;
}

QList<SmtpAttempt> SmtpAccount::attempts() const
{
    using Security = SmtpAttempt::Security;
    if (autoSettings) {
        return {{host, submissionPort, Security::StartTls},
                {host, relayPort, Security::StartTls},
                {host, implicitTlsPort, Security::ImplicitTls}};
    }
    Security security = Security::Plain;
    if (useSSL)
        security = port == implicitTlsPort ? Security::ImplicitTls : Security::StartTls;
    return {{host, static_cast<int>(port), security}};
}
