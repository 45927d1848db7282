// Run through CTest only: the Keyring tests inside tests/tools/with_keyring.sh (a private
// session bus with its own gnome-keyring), the RefusingKeyring tests with a secret service that
// refuses every call in its place, the Fallback tests with no session bus at all.
#include "app/mail/smtpaccountcapture.h"
#include "app/mail/smtppasswordstore.h"
#include "kit/defaults.h"
#include "tests/support/testfiles.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString legacyKey = u"KXDefaultSMTPPassword"_s;

struct Answer
{
    bool arrived = false;
    bool ok = false;
    std::optional<QString> password;
    QString error;
};

Answer write(SmtpPasswordStore& store, const QString& password)
{
    Answer answer;
    store.writePassword(password, [&answer](bool ok, const QString& error) {
        answer = {true, ok, std::nullopt, error};
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.arrived; }, 20000));
    return answer;
}

Answer read(SmtpPasswordStore& store)
{
    Answer answer;
    store.readPassword([&answer](std::optional<QString> password, const QString& error) {
        answer = {true, password.has_value(), password, error};
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.arrived; }, 20000));
    return answer;
}

Answer remove(SmtpPasswordStore& store)
{
    Answer answer;
    store.deletePassword([&answer](bool ok, const QString& error) {
        answer = {true, ok, std::nullopt, error};
    });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.arrived; }, 20000));
    return answer;
}

// Leaves a password file as an earlier version wrote it where no keyring answered.
void writeOldPasswordFile(const QString& password)
{
    const QString path = SmtpPasswordStore::legacyFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(writeFile(path, password.toUtf8()));
}

// Runs the migration at start and answers its notice.
QString migrate(SmtpPasswordStore& store)
{
    std::optional<QString> notice;
    migrateLegacySmtpPassword(store, [&notice](QString text) { notice = text; });
    EXPECT_TRUE(QTest::qWaitFor([&notice] { return notice.has_value(); }, 20000));
    return notice.value_or(u"no answer"_s);
}

// The password a login as the user (anna unless said) gets, without a prompt unless one is
// installed.
std::optional<QString> loginPassword(SmtpPasswordStore& store, const QString& userName = u"anna"_s)
{
    std::optional<std::optional<QString>> answer;
    store.passwordForLogin(
        userName, u"smtp.example.org"_s,
        [&answer](std::optional<QString> password, const QString&) { answer = password; });
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 20000));
    return answer.value_or(std::nullopt);
}

// A user who answers every question for the password at once, and the count of questions.
struct AnsweringUser
{
    std::optional<QString> answer;
    int asked = 0;

    SmtpPasswordStore::PasswordPrompt prompt()
    {
        return [this](const QString&, const QString&, auto reply) {
            ++asked;
            reply(answer);
        };
    }
};

QString settingsFileText()
{
    Defaults::shared().sync();
    return QString::fromUtf8(fileContents(
        QSettings(QSettings::IniFormat, QSettings::UserScope, u"Velmora"_s).fileName()));
}

} // namespace

TEST(Keyring, StoresReadsAndDeletesThePassword)
{
    SmtpPasswordStore store;
    const Answer written = write(store, u"p\u00e4ss w\u00f6rd"_s);
    ASSERT_TRUE(written.ok) << written.error.toStdString();
    EXPECT_TRUE(store.keyringAnswered());
    EXPECT_FALSE(SmtpPasswordStore::isPasswordUnstored());

    const Answer stored = read(store);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(*stored.password, u"p\u00e4ss w\u00f6rd"_s);
    // Another store of the same user finds it too.
    SmtpPasswordStore other;
    EXPECT_EQ(read(other).password, u"p\u00e4ss w\u00f6rd"_s);

    EXPECT_TRUE(remove(store).ok);
    EXPECT_EQ(read(store).password, QString());
}

TEST(Keyring, MigrationMovesTheOldPasswordOutOfTheSettings)
{
    Defaults::shared().setValue(legacyKey, u"b2xkIHNlY3LDqXQ="_s); // "old secrét"
    SmtpPasswordStore store;
    std::optional<QString> notice;
    migrateLegacySmtpPassword(store, [&notice](QString text) { notice = text; });
    ASSERT_TRUE(QTest::qWaitFor([&notice] { return notice.has_value(); }, 20000));
    EXPECT_TRUE(notice->isEmpty());
    EXPECT_FALSE(Defaults::shared().hasStoredValue(legacyKey));
    EXPECT_FALSE(settingsFileText().contains(legacyKey));
    EXPECT_FALSE(settingsFileText().contains(u"b2xkIHNlY3LDqXQ="_s));
    EXPECT_EQ(read(store).password, u"old secr\u00e9t"_s);
}

TEST(Keyring, AnUndecodableOldPasswordIsDroppedWithANotice)
{
    // Text that ends inside a Base64 group, and bytes that are no UTF-8.
    for (const QString& stored : {u"abc"_s, u"//4="_s}) {
        Defaults::shared().setValue(legacyKey, stored);
        SmtpPasswordStore store;
        std::optional<QString> notice;
        migrateLegacySmtpPassword(store, [&notice](QString text) { notice = text; });
        ASSERT_TRUE(notice.has_value());
        EXPECT_TRUE(notice->contains(u"SMTP password"_s));
        EXPECT_FALSE(Defaults::shared().hasStoredValue(legacyKey));
    }
}

TEST(Fallback, WithoutAKeyringThePasswordIsKeptInMemoryAndNeverWritten)
{
    SmtpPasswordStore store;
    const Answer written = write(store, u"session secret"_s);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.error, u"No keyring answers."_s);
    EXPECT_FALSE(store.keyringAnswered());
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored());
    EXPECT_FALSE(QFile::exists(SmtpPasswordStore::legacyFilePath()));
    EXPECT_EQ(read(store).password, QString()) << "nothing is stored";
    EXPECT_EQ(loginPassword(store), u"session secret"_s);

    EXPECT_TRUE(remove(store).ok);
    EXPECT_FALSE(SmtpPasswordStore::isPasswordUnstored());
    EXPECT_EQ(loginPassword(store), std::nullopt) << "asked for, with no prompt to answer";
    EXPECT_EQ(loginPassword(store, QString()), QString()) << "no login, no password";
}

TEST(Fallback, AnOldSettingsPasswordServesThisSessionOnlyAndLeavesTheSettings)
{
    Defaults::shared().setValue(legacyKey, u"b2xkIHNlY3LDqXQ="_s); // "old secrét"
    SmtpPasswordStore store;
    std::optional<QString> notice;
    migrateLegacySmtpPassword(store, [&notice](QString text) { notice = text; });
    ASSERT_TRUE(QTest::qWaitFor([&notice] { return notice.has_value(); }, 20000));
    EXPECT_FALSE(Defaults::shared().hasStoredValue(legacyKey));
    EXPECT_FALSE(settingsFileText().contains(u"b2xkIHNlY3LDqXQ="_s));
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored());
    EXPECT_EQ(loginPassword(store), u"old secr\u00e9t"_s);
}

TEST(Keyring, AnOldPasswordFileIsMovedIntoTheKeyringAndRemoved)
{
    writeOldPasswordFile(u"file secr\u00e9t"_s);
    SmtpPasswordStore store;
    EXPECT_EQ(migrate(store), QString());
    EXPECT_FALSE(QFile::exists(SmtpPasswordStore::legacyFilePath()));
    EXPECT_FALSE(SmtpPasswordStore::isPasswordUnstored());
    SmtpPasswordStore later;
    EXPECT_EQ(read(later).password, u"file secr\u00e9t"_s);
}

TEST(Fallback, AnOldPasswordFileServesThisSessionOnlyAndIsRemoved)
{
    writeOldPasswordFile(u"file secret"_s);
    SmtpPasswordStore store;
    EXPECT_EQ(migrate(store), QString());
    EXPECT_FALSE(QFile::exists(SmtpPasswordStore::legacyFilePath()));
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored()) << "a later session asks for it";
    EXPECT_EQ(loginPassword(store), u"file secret"_s);
    SmtpPasswordStore later;
    EXPECT_EQ(loginPassword(later), std::nullopt) << "asked for, with no prompt to answer";
}

TEST(Fallback, AnAccountCapturedBeforeTheSettingsChangedKeepsTheOldAccount)
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"KXDefaultSMTPHostName"_s, u"old.example.org"_s);
    defaults.setValue(u"KXDefaultSMTPUserName"_s, u"old-user"_s);
    defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, true);
    SmtpPasswordStore store;
    write(store, u"old password"_s); // kept for the session

    SmtpAccountCapture capture(store);
    EXPECT_FALSE(capture.isReady());
    defaults.setValue(u"KXDefaultSMTPHostName"_s, u"new.example.org"_s);
    defaults.setValue(u"KXDefaultSMTPUserName"_s, u"new-user"_s);
    defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, false);
    bool ready = false;
    capture.whenReady([&ready] { ready = true; });
    // The new password is written only after the capture asked for the old one.
    write(store, u"new password"_s);
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready; }, 20000));

    EXPECT_EQ(capture.account().host, u"old.example.org"_s);
    EXPECT_EQ(capture.account().userName, u"old-user"_s);
    EXPECT_TRUE(capture.account().autoSettings);
    EXPECT_EQ(capture.account().port, 587);
    EXPECT_EQ(capture.account().password, u"old password"_s);
    EXPECT_TRUE(capture.error().isEmpty());
}

TEST(RefusingKeyring, APasswordTheKeyringRefusesIsKeptInMemoryOnly)
{
    SmtpPasswordStore store;
    const Answer written = write(store, u"secret"_s);
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.error.isEmpty());
    EXPECT_TRUE(store.keyringAnswered());
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored());
    EXPECT_FALSE(QFile::exists(SmtpPasswordStore::legacyFilePath()));
    const Answer stored = read(store);
    EXPECT_FALSE(stored.ok);
    EXPECT_EQ(loginPassword(store), u"secret"_s);
}

TEST(Fallback, ALoginWithAUserNameNeverGoesWithoutAPasswordWhereNoKeyringHasOne)
{
    // The password lies in a keyring of an earlier session, which does not answer now.
    Defaults::shared().removeValue(u"VLSMTPPasswordNotStored"_s);
    SmtpPasswordStore store;
    AnsweringUser user{u"typed"_s};
    store.setPasswordPrompt(user.prompt());
    EXPECT_EQ(loginPassword(store), u"typed"_s);
    EXPECT_EQ(user.asked, 1);
    EXPECT_EQ(loginPassword(store), u"typed"_s) << "kept for the session";
    EXPECT_EQ(loginPassword(store, QString()), u"typed"_s);
    EXPECT_EQ(user.asked, 1);

    SmtpPasswordStore declining;
    AnsweringUser nobody;
    declining.setPasswordPrompt(nobody.prompt());
    EXPECT_EQ(loginPassword(declining), std::nullopt) << "declined: no login at all";
    EXPECT_EQ(nobody.asked, 1);
    EXPECT_EQ(loginPassword(declining, QString()), QString()) << "no user name: no login";
    EXPECT_EQ(nobody.asked, 1);
}

TEST(Fallback, ARefusedPasswordIsForgottenOnlyWhileItIsTheOneKept)
{
    SmtpPasswordStore store;
    AnsweringUser user{u"mended"_s};
    store.setPasswordPrompt(user.prompt());
    write(store, u"kept"_s);
    store.loginWasRefused(u"set before"_s);
    EXPECT_EQ(loginPassword(store), u"kept"_s);
    EXPECT_EQ(user.asked, 0);

    store.loginWasRefused(u"kept"_s);
    EXPECT_EQ(loginPassword(store), u"mended"_s);
    EXPECT_EQ(user.asked, 1);
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored()) << "a password is still set";
}
