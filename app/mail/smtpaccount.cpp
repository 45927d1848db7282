/*
 * Reads the SMTP account from the settings and derives the connections to try from it. The
 * autoSettings flag decides in both steps: when set, the stored port and TLS choice are ignored. A
 * typed port keeps its value without a range check, and attempts() narrows it to int, so the range
 * has to be checked in between.
 */
#include "app/mail/smtpaccount.h"

#include "app/mail/smtpdefaults.h"
#include "kit/defaults.h"

#include <limits>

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
    account.userName = defaults.stringValue(smtpdefaults::userNameKey);
    account.host = defaults.stringValue(smtpdefaults::hostNameKey);
    account.autoSettings = defaults.boolValue(smtpdefaults::autoSettingsKey);
    if (account.autoSettings) {
        account.useSSL = true;
        account.port = submissionPort;
    } else {
        // The port is stored as typed; its leading integer counts, as the form checks it.
        account.port = portFromText(defaults.stringValue(smtpdefaults::portKey)).value_or(0);
        account.useSSL = defaults.boolValue(smtpdefaults::useTlsKey);
    }
    return account;
}

// "587 tls" gives 587, "-5" gives -5, and "tls" or a lone sign gives none.
std::optional<qint64> SmtpAccount::portFromText(const QString& typed)
{
    const QString text = typed.trimmed();
    qsizetype end = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    const qsizetype digitsBegin = end;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    if (end == digitsBegin)
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.left(end).toLongLong(&ok);
    // Too long for any integer is beyond every port all the same.
    return ok ? value : std::numeric_limits<qint64>::max();
}

QList<SmtpAttempt> SmtpAccount::attempts() const
{
    using Security = SmtpAttempt::Security;
    if (autoSettings) {
        return {{host, submissionPort, Security::StartTls},
                {host, relayPort, Security::StartTls},
                {host, implicitTlsPort, Security::ImplicitTls}};
    }
    // With TLS on, port 465 gives ImplicitTls and 587 gives StartTls; with TLS off, even 465 stays
    // Plain.
    Security security = Security::Plain;
    if (useSSL)
        security = port == implicitTlsPort ? Security::ImplicitTls : Security::StartTls;
    return {{host, static_cast<int>(port), security}};
}
