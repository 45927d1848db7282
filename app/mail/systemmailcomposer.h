#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Opens a prepared mail in the desktop's mail program through xdg-email: every value one
// argument, no shell in between, and nothing waited for. failed hears, later on this thread,
// when xdg-email cannot be started or ends with an error.
void composeWithSystemMail(const QString& subject, const QString& plainBody,
                           const QStringList& recipients, const QStringList& attachments,
                           std::function<void(const QString& reason)> failed);
