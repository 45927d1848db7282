/*
 * Reports the first problem in the entered mail settings, as a field and a text, or nullopt when
 * none is found.
 */
#include "app/preferences/smtpsettingsform.h"

#include "app/mail/smtpaccount.h"

using namespace Qt::Literals::StringLiterals;

std::optional<SmtpSettingsForm::Problem> SmtpSettingsForm::check() const
{
    if (fromEmail.isEmpty())
        return Problem{Field::FromEmail, u"NoFromEmail"_s};
    if (hostName.isEmpty())
        return Problem{Field::HostName, u"NoHostName"_s};
    // The port is not looked at with automatic settings, so whatever it holds cannot fail the
    // check.
    if (autoSettings)
        return std::nullopt;
    if (port.isEmpty())
        return Problem{Field::Port, u"NoPort"_s};
    const std::optional<qint64> number = SmtpAccount::portFromText(port);
    if (!number)
        return Problem{Field::Port, u"PortIsNotNumber"_s};
    if (*number < 1 || *number > 65535)
        return Problem{Field::Port, u"PortOutOfRange"_s};
    return std::nullopt;
}
