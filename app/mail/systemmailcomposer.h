#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Whether xdg-email takes the address as one recipient and nothing more: a valid mail address
// (mail::isValidAddress) without ":", "?", "&", "=", "/", "%" or "#", which would let it pass
// for a mailto address with headers and attachments of its own, and not beginning with "-",
// which would make it an option.
bool isSystemMailRecipient(const QString& address);

// Opens a prepared mail in the desktop's mail program through xdg-email: every value one
// argument, no shell in between, and nothing waited for. failed hears, later on this thread,
// when xdg-email cannot be started or ends with an error, and when a recipient fails
// isSystemMailRecipient(): then nothing is started and the reason names that recipient.
void composeWithSystemMail(const QString& subject, const QString& plainBody,
                           const QStringList& recipients, const QStringList& attachments,
                           std::function<void(const QString& reason)> failed);
