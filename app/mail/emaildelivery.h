#pragma once

#include <QString>

// How invitations and minutes leave: the setting "KXDefaultEmailDelivery" and its values.
namespace emaildelivery {

inline const QString settingKey = QStringLiteral("KXDefaultEmailDelivery");

enum Method : int {
    ComposeService = 0,
    OutlookScript = 1,
    // The preferences offer 2; every value above the Outlook script delivers by SMTP.
    Smtp = 2,
};

} // namespace emaildelivery
