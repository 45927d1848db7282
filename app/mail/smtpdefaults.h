#pragma once

#include <QString>

// The SMTP account and sender that the preferences edit and the deliveries read.
namespace smtpdefaults {

inline const QString fromNameKey = QStringLiteral("KXDefaultSMTPFromName");
inline const QString fromEmailKey = QStringLiteral("KXDefaultSMTPFromEmail");
inline const QString userNameKey = QStringLiteral("KXDefaultSMTPUserName");
inline const QString hostNameKey = QStringLiteral("KXDefaultSMTPHostName");
// Stored as typed; its leading integer counts.
inline const QString portKey = QStringLiteral("KXDefaultSMTPPort");
inline const QString useTlsKey = QStringLiteral("KXDefaultUseTLSSSL");
inline const QString autoSettingsKey = QStringLiteral("KXDefaultAutoConnectionSettings");

} // namespace smtpdefaults
