#pragma once

#include <QString>

// The status line of a failed delivery or connection test. Without a reply code: the client's
// reason, the first line of the error text, or generalText when there is none. With one: the
// server's reply that follows "SmtpCmdResp: <code>" in the error text, up to the end of its
// line; else "<code> Error: unknown SMTP error".
QString smtpStatusForError(const QString& lastError, qint64 replyCode, const QString& generalText);
