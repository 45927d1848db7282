// Run through CTest only: the Keyring tests inside tests/tools/with_keyring.sh (a private
// session bus with its own gnome-keyring), the NoLoginKeyring tests with a keyring that has no
// login collection, the RefusingKeyring tests with a secret service that refuses every call in
// its place, the NoKeyringYet tests on a bus where none runs until they start one.
#include "app/mail/smtppasswordstore.h"
#include "app/mail/smtpsession.h"
#include "app/preferences/smtppasswordprompt.h"
#include "kit/defaults.h"
#include "sheetdriver.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/smtpsink.h"

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString hostKey = u"KXDefaultSMTPHostName"_s;
const QString userKey = u"KXDefaultSMTPUserName"_s;

std::optional<QString> storedPassword(SmtpPasswordStore& store)
{
    bool arrived = false;
    std::optional<QString> stored;
    store.readPassword([&](std::optional<QString> password, const QString&) {
        stored = password;
        arrived = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&arrived] { return arrived; }, 20000));
    return stored;
}

bool storePassword(SmtpPasswordStore& store, const QString& password)
{
    std::optional<bool> written;
    store.writePassword(password, [&written](bool ok, const QString&) { written = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 20000));
    return written.value_or(false);
}

// A gnome-keyring with its login keyring unlocked, started where none ran, as when the user
// starts the desktop's password manager: it runs for as long as the object lives.
class KeyringStarting
{
public:
    KeyringStarting()
    {
        m_daemon.start(u"gnome-keyring-daemon"_s,
                       {u"--foreground"_s, u"--unlock"_s, u"--components=secrets"_s});
        m_daemon.write("keyring-of-the-test");
        m_daemon.closeWriteChannel();
    }
    ~KeyringStarting()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
    bool answers()
    {
        return QTest::qWaitFor(
            [] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(
                    u"org.freedesktop.secrets"_s);
            },
            20000);
    }

private:
    QProcess m_daemon;
};

class SheetPassword : public ::testing::Test
{
protected:
    SheetPassword()
    {
        Defaults& defaults = Defaults::shared();
        defaults.setValue(u"KXDefaultSMTPFromEmail"_s, u"anna@example.org"_s);
        defaults.setValue(hostKey, u"smtp.example.org"_s);
        defaults.setValue(userKey, u"anna"_s);
        defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, true);
        // No earlier test left a password that lives only in memory.
        defaults.removeValue(u"VLSMTPPasswordNotStored"_s);
        store.setPasswordPrompt(&SmtpPasswordPrompt::ask);
        window.show();
    }
    void open() { open(store); }
    void open(SmtpPasswordStore& on)
    {
        end = {};
        sheet = VLSMTPSettingsSheetController::showSheetForWindow(&window, on, end.handler());
    }
    // The account of the sink, with manual settings.
    void useSink(const SmtpSink& sink)
    {
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        SmtpSession::setConnectTimeoutForTesting(3);
        typeInto(sheet->edtHostName(), u"127.0.0.1"_s);
        if (sheet->cbAutoSettings()->isChecked())
            QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
        typeInto(sheet->edtPort(), QString::number(sink.port()));
    }
    void pressTest() { QTest::mouseClick(sheet->btnTest(), Qt::LeftButton); }
    // The prompt for the password over the sheet, once it shows.
    SmtpPasswordPrompt* prompt(int timeoutMs = 20000)
    {
        return waitForDialog<SmtpPasswordPrompt>(sheet, timeoutMs);
    }
    // Opens the sheet over the store of a later session, which asks for a password it does
    // not hold, and presses Test: the question, once it shows.
    SmtpPasswordPrompt* testInALaterSession(SmtpPasswordStore& later)
    {
        later.setPasswordPrompt(&SmtpPasswordPrompt::ask);
        open(later);
        pressTest();
        return prompt();
    }
    // A test that asked for a password would wait for the answer.
    void waitForTestEnd()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->isTesting(); }, 30000));
        EXPECT_EQ(prompt(0), nullptr);
    }
    // Whether the password field comes to show that a password is set, once the keyring
    // answered.
    bool showsAPasswordIsSet()
    {
        return QTest::qWaitFor(
            [this] {
                return sheet->edtPassword()->text() ==
                       VLSMTPSettingsSheetController::passwordPlaceholder;
            },
            20000);
    }
    // OK, and the store's answer when the password was edited.
    void pressOk()
    {
        QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return end.result.has_value() || sheet->btnOK()->isEnabled(); }, 20000));
    }

    QWidget window;
    SmtpPasswordStore store;
    SheetEnd end;
    QPointer<VLSMTPSettingsSheetController> sheet;
};

} // namespace

TEST_F(SheetPassword, Keyring_OkKeepsTheStoredPasswordUnlessTheFieldWasEdited)
{
    ASSERT_TRUE(storePassword(store, u"old secret"_s));

    open();
    EXPECT_TRUE(showsAPasswordIsSet());
    typeInto(sheet->edtHostName(), u"new.example.org"_s);
    pressOk();
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(Defaults::shared().stringValue(hostKey), u"new.example.org"_s);
    EXPECT_EQ(storedPassword(store), u"old secret"_s);

    // The placeholder's own text, typed, is a password like any other.
    open();
    typeInto(sheet->edtPassword(), VLSMTPSettingsSheetController::passwordPlaceholder);
    pressOk();
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(storedPassword(store), VLSMTPSettingsSheetController::passwordPlaceholder);

    open();
    ASSERT_TRUE(showsAPasswordIsSet());
    typeInto(sheet->edtPassword(), QString());
    pressOk();
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(storedPassword(store), QString());
    EXPECT_FALSE(SmtpPasswordStore::isPasswordUnstored());
    open();
    storedPassword(store);
    EXPECT_EQ(sheet->edtPassword()->text(), QString()) << "none is stored now";
}

TEST_F(SheetPassword, Keyring_CancelWritesNothing)
{
    ASSERT_TRUE(storePassword(store, u"old secret"_s));
    open();
    typeInto(sheet->edtPassword(), u"new secret"_s);
    typeInto(sheet->edtHostName(), u"new.example.org"_s);
    QTest::mouseClick(sheet->btnCancel(), Qt::LeftButton);
    EXPECT_EQ(end.result, 0);
    EXPECT_EQ(Defaults::shared().stringValue(hostKey), u"smtp.example.org"_s);
    EXPECT_EQ(storedPassword(store), u"old secret"_s);
}

TEST_F(SheetPassword, Keyring_TheTestUsesTheStoredPasswordWhileTheFieldIsUntouched)
{
    SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
    SmtpSession::setConnectTimeoutForTesting(3);
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    ASSERT_TRUE(storePassword(store, u"right"_s));
    open();
    typeInto(sheet->edtHostName(), u"127.0.0.1"_s);
    QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
    typeInto(sheet->edtPort(), QString::number(sink.port()));
    QTest::mouseClick(sheet->btnTest(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->isTesting(); }, 30000));
    EXPECT_TRUE(sheet->lastError().isEmpty()) << sheet->lastError().toStdString();
    EXPECT_FALSE(sheet->statusButton()->isEnabled());
    EXPECT_FALSE(sheet->lblPasswordLocation()->isVisibleTo(sheet)) << "the keyring keeps it";
}

TEST_F(SheetPassword, RefusingKeyring_ARefusedPasswordKeepsTheSheetOpenAndTheRestOfTheAccount)
{
    open();
    typeInto(sheet->edtPassword(), u"new secret"_s);
    typeInto(sheet->edtHostName(), u"new.example.org"_s);
    pressOk();
    EXPECT_FALSE(end.result.has_value());
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->lblStatus()->text().startsWith(u"The password could not be stored"_s))
        << sheet->lblStatus()->text().toStdString();
    EXPECT_EQ(sheet->edtPassword()->text(), u"new secret"_s) << "kept for another try";
    EXPECT_EQ(Defaults::shared().stringValue(hostKey), u"new.example.org"_s);
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored()) << "kept in memory only";

    // OK again, the field untouched, tries again and, refused as the sheet says, closes it
    // with the password kept for the session.
    pressOk();
    EXPECT_EQ(end.result, 1);
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored());

    // Reopened, OK tries to store the password in memory and says why it could not.
    open();
    EXPECT_TRUE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
    pressOk();
    EXPECT_FALSE(end.result.has_value());
    EXPECT_TRUE(sheet->lblStatus()->text().startsWith(u"The password could not be stored"_s))
        << sheet->lblStatus()->text().toStdString();
    pressOk();
    EXPECT_EQ(end.result, 1);
}

TEST_F(SheetPassword, NoLoginKeyring_OkKeepsTheAccountAndTellsWhatToDoWithAPassword)
{
    struct Case
    {
        const char* name;
        std::optional<QString> typedPassword;
        bool accepted;
    };
    const Case cases[] = {
        {"password untouched", std::nullopt, true},
        {"password emptied", QString(), true},
        {"password typed", u"new secret"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString host = QString::fromUtf8(c.name).replace(u' ', u'-') + u".example.org"_s;
        open();
        typeInto(sheet->edtHostName(), host);
        typeInto(sheet->edtUserName(), u"ben"_s);
        if (c.typedPassword)
            typeInto(sheet->edtPassword(), *c.typedPassword);
        pressOk();
        EXPECT_EQ(Defaults::shared().stringValue(hostKey), host);
        EXPECT_EQ(Defaults::shared().stringValue(userKey), u"ben"_s);
        EXPECT_EQ(end.result.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(end.result, 1);
            continue;
        }
        ASSERT_TRUE(sheet && sheet->isVisible());
        const QString status = sheet->lblStatus()->text();
        EXPECT_TRUE(status.contains(u"Unlock your login keyring, or create one"_s))
            << status.toStdString();
        EXPECT_TRUE(sheet->statusButton()->isEnabled()) << "the keyring's own words";
        EXPECT_FALSE(sheet->lastError().isEmpty());
        sheet->reject();
    }
    EXPECT_EQ(storedPassword(store), QString()) << "no password was ever stored";
}

TEST_F(SheetPassword, NoKeyringYet_OkStoresThePasswordInMemoryOnceAKeyringAnswers)
{
    open();
    typeInto(sheet->edtPassword(), u"new secret"_s);
    pressOk();
    ASSERT_FALSE(end.result.has_value()) << "no keyring answers";
    EXPECT_TRUE(sheet->lblStatus()->text().contains(u"No keyring answers"_s))
        << sheet->lblStatus()->text().toStdString();
    EXPECT_TRUE(SmtpPasswordStore::isPasswordUnstored());

    // A keyring starts; the user presses OK without typing the password again.
    KeyringStarting keyring;
    ASSERT_TRUE(keyring.answers());
    pressOk();
    EXPECT_EQ(end.result, 1);
    EXPECT_EQ(storedPassword(store), u"new secret"_s);
    EXPECT_FALSE(SmtpPasswordStore::isPasswordUnstored());
    open();
    EXPECT_TRUE(showsAPasswordIsSet());
    EXPECT_FALSE(sheet->lblPasswordLocation()->isVisibleTo(sheet)) << "the keyring keeps it";
}

TEST_F(SheetPassword, NoLoginKeyring_ARefusedPasswordServesTheSessionAndIsAskedForInTheNext)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    open();
    useSink(sink);
    typeInto(sheet->edtPassword(), u"right"_s);
    pressOk();
    ASSERT_FALSE(end.result.has_value());
    EXPECT_TRUE(sheet->lblStatus()->text().contains(u"keeps the password in memory"_s))
        << sheet->lblStatus()->text().toStdString();
    sheet->reject();

    // Reopened with the field untouched, the test logs in with the password kept in memory.
    open();
    EXPECT_TRUE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->lblPasswordLocation()->text().contains(u"in memory"_s));
    pressTest();
    waitForTestEnd();
    EXPECT_EQ(sheet->lblStatus()->text(), u"The connection works."_s)
        << sheet->lastError().toStdString();
    sheet->reject();

    // The next session asks once, and keeps the answer.
    SmtpPasswordStore later;
    SmtpPasswordPrompt* asking = testInALaterSession(later);
    ASSERT_NE(asking, nullptr);
    EXPECT_TRUE(asking->lblText()->text().contains(u"\u201canna\u201d on \u201c127.0.0.1\u201d"_s))
        << asking->lblText()->text().toStdString();
    EXPECT_TRUE(asking->lblNote()->text().contains(u"in memory until it quits"_s));
    EXPECT_FALSE(asking->btnOK()->isEnabled()) << "an empty answer is no password";
    typeInto(asking->edtPassword(), u"right"_s);
    QTest::mouseClick(asking->btnOK(), Qt::LeftButton);
    waitForTestEnd();
    EXPECT_EQ(sheet->lblStatus()->text(), u"The connection works."_s)
        << sheet->lastError().toStdString();
    pressTest();
    waitForTestEnd();
    EXPECT_EQ(sheet->lblStatus()->text(), u"The connection works."_s);
}

TEST_F(SheetPassword, NoLoginKeyring_TheTestNeverLogsInWithoutAPassword)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    open();
    useSink(sink);
    typeInto(sheet->edtPassword(), u"right"_s);
    pressOk();
    sheet->reject();

    SmtpPasswordStore later;
    SmtpPasswordPrompt* asking = testInALaterSession(later);
    ASSERT_NE(asking, nullptr);
    QTest::mouseClick(asking->btnCancel(), Qt::LeftButton);
    waitForTestEnd();
    EXPECT_EQ(sheet->lblStatus()->text(),
              u"No password was entered, so the connection was not tested."_s);
    EXPECT_FALSE(sheet->statusButton()->isEnabled());

    // Emptied, no password is set: the next test asks for one rather than log in without.
    typeInto(sheet->edtPassword(), QString());
    pressOk();
    EXPECT_EQ(end.result, 1);
    open(later);
    EXPECT_FALSE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
    pressTest();
    asking = prompt();
    ASSERT_NE(asking, nullptr);
    QTest::mouseClick(asking->btnCancel(), Qt::LeftButton);
    waitForTestEnd();
    EXPECT_EQ(sheet->lblStatus()->text(),
              u"No password was entered, so the connection was not tested."_s);
    EXPECT_TRUE(sink.logins().isEmpty());
}
