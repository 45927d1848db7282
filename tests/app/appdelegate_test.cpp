/*
 * Tests how an AppDelegate treats old stored preferences when it is constructed, and how it then
 * handles the SMTP password, a changed sort order and a request to quit. The cases share one
 * Defaults store, so those that depend on a key set or clear it before they build a delegate.
 * Answers that come through callbacks are awaited with the event loop running.
 */
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/mail/smtppasswordstore.h"
#include "app/preferences/smtppasswordprompt.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString useMailAppKey = u"KXDefaultUseMailApp"_s;
const QString emailDeliveryKey = u"KXDefaultEmailDelivery"_s;
const QString sortOrderKey = u"KXDefaultParticipantsSortOrder"_s;

struct MigrationCase
{
    const char* name;
    // An invalid variant means that nothing is stored under the old key.
    QVariant storedUseMailApp;
    // Null when no delivery is stored afterwards.
    QVariant storedDelivery;
};

// GoogleTest finds this overload through the argument's type and shows the case's name in failure
// messages instead of the struct's bytes.
void PrintTo(const MigrationCase& migration, std::ostream* out)
{
    *out << migration.name;
}

class MailPreferenceMigration : public ::testing::TestWithParam<MigrationCase>
{
protected:
    // The fixture is built anew for each case. A delivery left in the store by an earlier case
    // would make the "Absent" case fail.
    MailPreferenceMigration()
    {
        Defaults::shared().removeValue(useMailAppKey);
        Defaults::shared().removeValue(emailDeliveryKey);
    }
};

TEST_P(MailPreferenceMigration, BecomesTheDeliveryMethodOnceAndTheOldKeyGoes)
{
    Defaults& defaults = Defaults::shared();
    if (GetParam().storedUseMailApp.isValid())
        defaults.setValue(useMailAppKey, GetParam().storedUseMailApp);

    // The constructor does the migration, so the old value has to be stored before this point.
    AppDelegate delegate;
    EXPECT_FALSE(defaults.hasStoredValue(useMailAppKey));
    EXPECT_EQ(defaults.hasStoredValue(emailDeliveryKey), GetParam().storedDelivery.isValid());
    if (GetParam().storedDelivery.isValid()) {
        EXPECT_EQ(defaults.integerValue(emailDeliveryKey), GetParam().storedDelivery.toLongLong());
    }
}

// A stored true becomes delivery 0 and a stored false becomes 2; with no old value, no delivery is
// written either.
INSTANTIATE_TEST_SUITE_P(Stored, MailPreferenceMigration,
                         ::testing::Values(MigrationCase{"Absent", {}, {}},
                                           MigrationCase{"MailApp", true, 0},
                                           MigrationCase{"NoMailApp", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The store itself is tested against a real keyring (tests/mail); an old password that cannot be
// decoded never reaches it, so this needs no session bus.
TEST(AppDelegate, AnUndecodableOldSmtpPasswordIsRemovedWithANotice)
{
    QStringList notices;
    kx::setErrorPresenter(
        [&notices](const KXError& error) { notices << error.localizedDescription(); });
    Defaults::shared().setValue(u"KXDefaultSMTPPassword"_s, u"abc"_s);
    {
        AppDelegate delegate;
    }
    // The presenter holds a reference to the local notices, so it is replaced before that list
    // goes out of scope.
    kx::setErrorPresenter({});
    EXPECT_FALSE(Defaults::shared().hasStoredValue(u"KXDefaultSMTPPassword"_s));
    // An assertion that ends the test, because first() needs a list that is not empty.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(u"SMTP password"_s));
}

TEST(AppDelegate, ASessionAsksForTheSmtpPasswordThatAnEarlierOneCouldNotStore)
{
    // No keyring takes the password.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    {
        // The inner scope destroys this delegate before the next one is built, so the two follow
        // each other as sessions do.
        AppDelegate earlier;
        std::optional<bool> written;
        earlier.smtpPasswordStore().writePassword(
            u"s3cret"_s, [&written](bool ok, const QString&) { written = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 20000));
        // The failed write is the precondition of the rest: a stored password would leave nothing
        // to ask for.
        ASSERT_FALSE(*written);
    }

    AppDelegate delegate;
    std::optional<QString> login;
    delegate.smtpPasswordStore().passwordForLogin(
        u"anna"_s, u"smtp.example.org"_s,
        [&login](std::optional<QString> password, const QString&) {
            // A missing password is recorded as "none", so has_value() tells only that the answer
            // has come, and the final comparison tells whether it was the typed password.
            login = password.value_or(u"none"_s);
        });
    SmtpPasswordPrompt* prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&prompt] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // The cast gives null for windows of other types. On success the variable keeps
                // the visible prompt, which the steps after the wait use.
                prompt = qobject_cast<SmtpPasswordPrompt*>(window);
                if (prompt && prompt->isVisible())
                    return true;
            }
            return false;
        },
        20000));
    QTest::keyClicks(prompt->edtPassword(), u"s3cret"_s);
    QTest::mouseClick(prompt->btnOK(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&login] { return login.has_value(); }, 20000));
    EXPECT_EQ(*login, u"s3cret"_s);
}

TEST(AppDelegate, ChangingTheSortOrderResortsEveryOpenProjectOnce)
{
    Defaults::shared().removeValue(sortOrderKey);
    AppDelegate delegate;
    EXPECT_EQ(sharedAppDelegate(), &delegate);
    EXPECT_EQ(delegate.sortOrder(), 0);
    delegate.session().newDocument();
    delegate.session().newDocument();
    // Reads the counters afresh on each call, one per open document in list order, so that the
    // same index can be compared before and after a change.
    const auto invitationCounts = [&] {
        QList<quint64> counts;
        for (DocumentBase* document : delegate.session().documents().documents())
            counts << static_cast<VLDocument*>(document)
                          ->project()
                          ->meetingWithUID(1)
                          ->invitationChangeCount();
        return counts;
    };
    const QList<quint64> before = invitationCounts();
    // Both entries are indexed below, so the test stops here unless there are exactly two.
    ASSERT_EQ(before.size(), 2);

    Defaults::shared().setValue(sortOrderKey, 2);
    EXPECT_EQ(delegate.sortOrder(), 2);
    const QList<quint64> after = invitationCounts();
    // Counters of 3 and 5 must become 4 and 6; a project sorted twice or left out fails the
    // comparison.
    EXPECT_EQ(after, (QList<quint64>{before[0] + 1, before[1] + 1}));

    // Neither a change to another key nor storing the same 2 again may move the counters.
    Defaults::shared().setValue(u"KXDefaultGenerateSeparateMails"_s, true);
    Defaults::shared().setValue(sortOrderKey, 2);
    EXPECT_EQ(invitationCounts(), after) << "the sort order did not change";
}

TEST(AppDelegate, QuittingAsksTheQuitRuleFirstThenClosesTheDocuments)
{
    AppDelegate delegate;
    delegate.session().newDocument();
    int asked = 0;
    bool allowed = false;
    // The rule reads allowed by reference, so the one rule refuses the first request and agrees to
    // the second.
    delegate.setQuitRule([&] {
        ++asked;
        return allowed;
    });

    EXPECT_FALSE(delegate.requestQuit());
    EXPECT_EQ(asked, 1);
    // A refused request must leave the document open.
    EXPECT_EQ(delegate.session().documents().documents().size(), 1);

    allowed = true;
    EXPECT_TRUE(delegate.requestQuit());
    EXPECT_TRUE(delegate.session().documents().documents().isEmpty());
}

} // namespace
