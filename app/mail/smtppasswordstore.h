#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Keeps the SMTP password out of the settings: in the desktop's secret service (the keyring)
// where one answers, else in a file only its owner may read in the configuration folder.
// Every operation answers later, on the thread that asked, through its handler.
class SmtpPasswordStore : public QObject
{
    Q_OBJECT

public:
    enum class Backend { Unknown, Keyring, File };
    // ok false with a text when the password could not be stored or removed.
    using DoneHandler = std::function<void(bool ok, const QString& error)>;
    // The password, empty when none is stored; nullopt with a text when it cannot be read.
    using ReadHandler = std::function<void(std::optional<QString> password, const QString& error)>;

    explicit SmtpPasswordStore(QObject* parent = nullptr);

    void writePassword(const QString& password, DoneHandler done);
    void readPassword(ReadHandler done);
    void deletePassword(DoneHandler done);

    // Which store answered the last operation.
    Backend backend() const { return m_backend; }

    static QString fallbackFilePath();

private:
    Backend m_backend = Backend::Unknown;
};

// Moves the password of older versions, "KXDefaultSMTPPassword" (Base64 of its UTF-8 bytes),
// into the store and removes it from the settings once the store took it. A value that does not
// decode is removed; done then gets a notice for the user, else an empty text.
void migrateLegacySmtpPassword(SmtpPasswordStore& store, std::function<void(QString notice)> done);
