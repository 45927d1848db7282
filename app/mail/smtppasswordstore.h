#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Keeps the SMTP password out of the settings and out of every file: in the desktop's secret
// service (the keyring). A password the keyring does not take, because none answers or it
// refuses, is kept in memory for this session only, and a later session asks the user for it
// when a login needs it. Every operation answers later, on the thread that
// asked, through its handler.
class SmtpPasswordStore : public QObject
{
    Q_OBJECT

public:
    // ok false with a text when the password could not be stored or removed.
    using DoneHandler = std::function<void(bool ok, const QString& error)>;
    // The password, empty when none is stored; nullopt with a text when it cannot be read.
    using ReadHandler = std::function<void(std::optional<QString> password, const QString& error)>;
    // The password for a login; nullopt with the store's text when it cannot be read, nullopt
    // with an empty text when the user declined to enter it.
    using LoginHandler = ReadHandler;
    // Asks the user for the password of userName at host; answer gets nullopt when declined.
    using PasswordPrompt =
        std::function<void(const QString& userName, const QString& host,
                           std::function<void(std::optional<QString> password)> answer)>;

    explicit SmtpPasswordStore(QObject* parent = nullptr);

    // A password the store cannot take is kept for this session all the same.
    void writePassword(const QString& password, DoneHandler done);
    // Whether a password set to be stored is kept in memory because no store took it (not
    // one entered at the prompt, which is only ever kept in memory).
    bool holdsPasswordToStore() const { return m_sessionPasswordToStore; }
    // Tries again to store that password, as writePassword does; done gets true at once when
    // there is none.
    void storeHeldPassword(DoneHandler done);
    void readPassword(ReadHandler done);
    void deletePassword(DoneHandler done);

    // The password a login as userName uses: the one kept for this session, else the stored
    // one. When there is none (none was stored, no keyring answers, or no store took the one
    // set), the prompt asks for it, once for all the logins waiting then, and the answer is
    // kept for this session: a login never goes without a password. Without a user name there
    // is no login and nothing is asked.
    void passwordForLogin(const QString& userName, const QString& host, LoginHandler done);
    // The server refused a login with this password: when it is the one kept for this session,
    // it is forgotten, so the next login asks again instead of repeating the refused one.
    void loginWasRefused(const QString& password);
    // Installed by the application; without a prompt, a password to ask for counts as declined.
    void setPasswordPrompt(PasswordPrompt prompt) { m_prompt = std::move(prompt); }

    // Whether the last password set could not be stored, so that it lives only in memory.
    static bool isPasswordUnstored();

    // Whether a keyring answered the last operation, even with a failure.
    bool keyringAnswered() const { return m_keyringAnswered; }

    // Where an earlier version kept the password when no keyring answered.
    static QString legacyFilePath();

private:
    void keepForSession(std::optional<QString> password);
    void askForPassword(const QString& userName, const QString& host, LoginHandler done);
    void answerLogins(const std::optional<QString>& password);

    bool m_keyringAnswered = false;
    // The password no store took, or one the user entered, until the application quits.
    std::optional<QString> m_sessionPassword;
    // Whether the session's password is one that no store took.
    bool m_sessionPasswordToStore = false;
    PasswordPrompt m_prompt;
    // The logins waiting for the prompt's answer.
    std::vector<LoginHandler> m_waitingLogins;
};

// Moves the password of older versions, "KXDefaultSMTPPassword" (Base64 of its UTF-8 bytes),
// into the store and removes it from the settings once the store took it. A value that does not
// decode is removed; done then gets a notice for the user, else an empty text. The file of
// legacyFilePath() is removed and its password handed to the store likewise.
void migrateLegacySmtpPassword(SmtpPasswordStore& store, std::function<void(QString notice)> done);
