#pragma once

#include <QString>

#include <optional>

// The fields of the SMTP settings sheet that must be right before the account is tested or
// written.
struct SmtpSettingsForm
{
    enum class Field { FromEmail, HostName, Port };
    struct Problem
    {
        Field field;
        // A key of "VLPreferencesWindowStrings".
        QString key;
    };

    QString fromEmail;
    QString hostName;
    QString port;
    bool autoSettings = true;

    // The first problem, in the order sender address, host and, with manual settings only, the
    // port: empty, not beginning with an integer, or outside 1 to 65535.
    std::optional<Problem> check() const;
};
