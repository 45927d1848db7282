/*
 * Picks the one line to show from a session's error text: the server's reply with the given code,
 * or the client's own first line when there is no code.
 */
#include "app/mail/smtpstatus.h"

using namespace Qt::Literals::StringLiterals;

QString smtpStatusForError(const QString& lastError, qint64 replyCode, const QString& generalText)
{
    static const QString marker = u"SmtpCmdResp: "_s;
    if (replyCode < 1) {
        const QString reason = lastError.section(u'\n', 0, 0).trimmed();
        return reason.isEmpty() || reason.startsWith(marker) ? generalText : reason;
    }
    // For 550 this finds "SmtpCmdResp: 550"; the copy starts after the marker, at the code.
    const qsizetype found = lastError.indexOf(marker + QString::number(replyCode));
    if (found < 0)
        return u"%1 Error: unknown SMTP error"_s.arg(replyCode);
    const qsizetype start = found + marker.size();
    qsizetype end = start;
    while (end < lastError.size() && lastError.at(end) != u'\r' && lastError.at(end) != u'\n')
        ++end;
    return lastError.mid(start, end - start);
}
