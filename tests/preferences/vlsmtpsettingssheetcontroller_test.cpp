/*
 * Drives the SMTP settings sheet as a user would, with clicks and typed text, and checks what it
 * shows, stores and sends to a local SMTP sink. The fixture first puts known values into the
 * shared defaults and then opens a sheet over an empty window, so a test starts from a filled form
 * with automatic connection settings on. Tests that need a server switch to manual settings aimed
 * at the sink, start a connection test and wait in the event loop until the sheet reports it
 * finished. Because defaults and session settings are shared by the whole process, the fixture
 * sets them again for each of its tests. The last test does without the fixture and fills the form
 * itself.
 */
#include "app/mail/smtppasswordstore.h"
#include "app/mail/smtpsession.h"
#include "app/preferences/vlsmtpsettingssheetcontroller.h"
#include "controls/kxerrordisplayview.h"
#include "controls/kxerrorpopover.h"
#include "controls/kxpopoverwindow.h"
#include "kit/defaults.h"
#include "kit/kxbeep.h"
#include "kit/strings.h"
#include "sheetdriver.h"
#include "tests/support/outsidetext.h"
#include "tests/support/smtpsink.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Looks up the sheet's wording by key, so expectations follow the string table when its text
// changes.
QString text(const QString& key)
{
    return Strings::text(u"VLPreferencesWindowStrings"_s, key);
}

class SmtpSettingsSheet : public ::testing::Test
{
protected:
    // The defaults are written before the sheet opens, as the sheet starts out from them. The
    // removals matter too: the defaults are shared, and a port or sender name left by an earlier
    // test would upset the checks that nothing was stored.
    SmtpSettingsSheet()
    {
        Defaults& defaults = Defaults::shared();
        defaults.setValue(u"KXDefaultSMTPFromEmail"_s, u"anna@example.org"_s);
        defaults.setValue(u"KXDefaultSMTPHostName"_s, u"smtp.example.org"_s);
        defaults.setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
        defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, true);
        defaults.removeValue(u"KXDefaultSMTPPort"_s);
        defaults.removeValue(u"KXDefaultSMTPFromName"_s);
        defaults.removeValue(u"VLSMTPPasswordNotStored"_s);
        kx::setBeepHook([this] { ++beeps; });
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        // Set anew for each test, which also undoes the longer timeout that the cancel test
        // chooses.
        SmtpSession::setConnectTimeoutForTesting(3);
        window.show();
        sheet = VLSMTPSettingsSheetController::showSheetForWindow(&window, store, end.handler());
    }
    // The hook captures this fixture, so it must be gone before the fixture is; a later beep would
    // otherwise count into a destroyed object.
    ~SmtpSettingsSheet() override { kx::setBeepHook({}); }

    // Manual settings that reach the sink.
    void pointAt(const SmtpSink& sink)
    {
        // The fixture opens the sheet with automatic settings on, so one click turns them off and
        // brings up the port field. Call this once per sheet: a second click would turn automatic
        // settings on again and reset the port.
        typeInto(sheet->edtHostName(), u"127.0.0.1"_s);
        QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
        typeInto(sheet->edtPort(), QString::number(sink.port()));
    }
    // The same, with the password typed in.
    void pointAt(const SmtpSink& sink, const QString& password)
    {
        pointAt(sink);
        typeInto(sheet->edtPassword(), password);
    }
    // Kept for this session only, as no keyring answers.
    void setPassword(const QString& password)
    {
        // The flag records only that the store has answered. The callback ignores its arguments,
        // as a password kept just for the session is good enough here.
        bool written = false;
        store.writePassword(password, [&written](bool, const QString&) { written = true; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    }
    // Replaces the sheet with a new one on the same store, which lets a password set after the
    // first sheet opened show up. Fetch widgets through the sheet member again afterwards, since
    // they belong to the new sheet.
    void reopen()
    {
        sheet->reject();
        sheet = VLSMTPSettingsSheetController::showSheetForWindow(&window, store, end.handler());
    }
    // Returns once no test is running, whatever the outcome. That includes a click that ended
    // without a connection, so callers must check the status text to learn what happened.
    void runTest()
    {
        QTest::mouseClick(sheet->btnTest(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->isTesting(); }, 30000));
    }

    QWidget window;
    SmtpPasswordStore store;
    SheetEnd end;
    VLSMTPSettingsSheetController* sheet = nullptr;
    int beeps = 0;
};

// One faulty entry: the field to fill, the text to type, and the key of the message expected
// beside it.
struct FieldProblem
{
    const char* name;
    // Holds a pointer to one of the sheet's accessors; calling it with a sheet returns that
    // sheet's field.
    std::function<QLineEdit*(VLSMTPSettingsSheetController*)> field;
    QString typed;
    // True for the port cases, as the port can be edited only with automatic settings off.
    bool manual;
    const char* key;
};

// Found by GoogleTest through the parameter's namespace; without it a failure would print the
// struct as raw bytes.
void PrintTo(const FieldProblem& problem, std::ostream* out)
{
    *out << problem.name;
}

class SmtpSettingsSheetForm : public SmtpSettingsSheet,
                              public ::testing::WithParamInterface<FieldProblem>
{};

} // namespace

TEST_P(SmtpSettingsSheetForm, ShowsTheProblemBesideItsFieldAndWritesNothing)
{
    const FieldProblem& problem = GetParam();
    if (problem.manual)
        QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
    QLineEdit* field = problem.field(sheet);
    typeInto(field, problem.typed);

    // Testing and confirming must both refuse the entry with the same message.
    for (QPushButton* button : {sheet->btnTest(), sheet->btnOK()}) {
        QTest::mouseClick(button, Qt::LeftButton);
        KXErrorPopover* popover = KXErrorPopover::sharedPopover();
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(popover->errorView()->errorString(), text(QString::fromUtf8(problem.key)));
        // Only the horizontal place is checked: the popover's centre must lie between the field's
        // left and right edges, both in screen coordinates.
        const QRect fieldOnScreen(field->mapToGlobal(QPoint()), field->size());
        const int popoverCentre = popover->popoverWindow()->geometry().center().x();
        EXPECT_TRUE(popoverCentre >= fieldOnScreen.left() && popoverCentre <= fieldOnScreen.right())
            << "beside the field";
        // The popover is shared, so it is closed here; otherwise the check for the second button
        // could pass on the popover of the first.
        KXErrorPopover::closePopover();
    }
    // One beep for each of the two buttons.
    EXPECT_EQ(beeps, 2);
    EXPECT_FALSE(sheet->isTesting());
    EXPECT_FALSE(end.result.has_value()) << "the sheet stays open";
    EXPECT_EQ(Defaults::shared().stringValue(u"KXDefaultSMTPHostName"_s), u"smtp.example.org"_s);
    EXPECT_FALSE(Defaults::shared().hasStoredValue(u"KXDefaultSMTPPort"_s));
}

// The sender and host start out filled from the defaults, so typing an empty text stands for
// clearing them. Two blanks in the port count as a wrong number and not as a missing one, and
// 99999 is a number but exceeds 65535, the highest TCP port.
INSTANTIATE_TEST_SUITE_P(
    Fields, SmtpSettingsSheetForm,
    ::testing::Values(FieldProblem{"EmptySender", &VLSMTPSettingsSheetController::edtFromEmail,
                                   u""_s, false, "NoFromEmail"},
                      FieldProblem{"EmptyHost", &VLSMTPSettingsSheetController::edtHostName, u""_s,
                                   false, "NoHostName"},
                      FieldProblem{"EmptyPort", &VLSMTPSettingsSheetController::edtPort, u""_s,
                                   true, "NoPort"},
                      FieldProblem{"BlankPort", &VLSMTPSettingsSheetController::edtPort, u"  "_s,
                                   true, "PortIsNotNumber"},
                      FieldProblem{"PortBeyondTheRange", &VLSMTPSettingsSheetController::edtPort,
                                   u"99999"_s, true, "PortOutOfRange"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmtpSettingsSheet, ThePasswordFieldShowsBulletsOnlyWhereAPasswordIsSet)
{
    EXPECT_EQ(sheet->edtPassword()->echoMode(), QLineEdit::Password);
    bool read = false;
    // Waiting for the store's answer makes the empty field below mean that no password is set, and
    // not that the answer is still to come.
    store.readPassword([&read](std::optional<QString>, const QString&) { read = true; });
    ASSERT_TRUE(QTest::qWaitFor([&read] { return read; }, 20000));
    EXPECT_EQ(sheet->edtPassword()->text(), QString()) << "none is set";

    setPassword(u"secret"_s);
    reopen();
    EXPECT_EQ(sheet->edtPassword()->text(), VLSMTPSettingsSheetController::passwordPlaceholder);
}

TEST_F(SmtpSettingsSheet, AfterAPasswordIsEnteredAgainOnlyTheNoteThatHoldsShows)
{
    setPassword(u"secret"_s);
    reopen();
    ASSERT_TRUE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
    typeInto(sheet->edtPassword(), u"new secret"_s);
    QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
    // OK being enabled again marks the end of the attempt to store the password.
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet->btnOK()->isEnabled(); }, 20000));
    EXPECT_TRUE(sheet->lblStatus()->isVisibleTo(sheet));
    EXPECT_TRUE(sheet->lblStatus()->text().startsWith(u"The password could not be stored"_s));
    EXPECT_FALSE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
}

// The sink accepts only "right" while the store holds "wrong". The first run is refused; the
// second and third must stop before logging in, so the sink sees a single login.
TEST_F(SmtpSettingsSheet, ATestNeitherRepeatsARefusedPasswordNorLogsInWithoutOne)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    setPassword(u"wrong"_s);
    reopen();
    pointAt(sink);
    runTest();
    EXPECT_EQ(sheet->lblStatus()->text(),
              u"The SMTP server refused the login: 535 5.7.8 Authentication credentials invalid"_s);
    // Asked for again, without anyone to answer.
    runTest();
    EXPECT_EQ(sheet->lblStatus()->text(), text(u"PasswordNotEntered"_s));
    typeInto(sheet->edtPassword(), QString());
    runTest();
    EXPECT_EQ(sheet->lblStatus()->text(), text(u"PasswordNotEntered"_s));
    EXPECT_EQ(sink.logins(), QStringList{u"wrong"_s});
}

TEST_F(SmtpSettingsSheet, AutomaticSettingsCollapseThePortAndSetItsDefaults)
{
    EXPECT_FALSE(sheet->showsConnectionSettings());
    QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
    EXPECT_TRUE(sheet->showsConnectionSettings());
    // Both values are changed by hand first, so that the checks after the second click show
    // automatic settings replacing 2525 with 587 and leaving TLS checked.
    typeInto(sheet->edtPort(), u"2525"_s);
    QTest::mouseClick(sheet->cbUseTLSSSL(), Qt::LeftButton);
    QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
    EXPECT_FALSE(sheet->showsConnectionSettings());
    EXPECT_EQ(sheet->edtPort()->text(), u"587"_s);
    EXPECT_TRUE(sheet->cbUseTLSSSL()->isChecked());
}

TEST_F(SmtpSettingsSheet, WithoutAKeyringATypedPasswordIsKeptInMemoryAndTheSheetSaysSo)
{
    EXPECT_FALSE(sheet->lblPasswordLocation()->isVisibleTo(sheet)) << "no password is set";
    typeInto(sheet->edtPassword(), u"secret"_s);
    QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet->btnOK()->isEnabled(); }, 20000));
    EXPECT_FALSE(end.result.has_value());
    // The status joins two messages with a space: why the password was not stored, and that it is
    // kept for the session.
    EXPECT_EQ(sheet->lblStatus()->text(),
              text(u"PasswordNotStored"_s).arg(u"No keyring answers."_s) + u' ' +
                  text(u"PasswordKeptForSession"_s));
    EXPECT_FALSE(QFile::exists(SmtpPasswordStore::legacyFilePath()));
    sheet->reject();

    // The new sheet gets the same store, which still holds the password although the first sheet
    // was cancelled.
    sheet = VLSMTPSettingsSheetController::showSheetForWindow(&window, store, end.handler());
    EXPECT_TRUE(sheet->lblPasswordLocation()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->lblPasswordLocation()->text(), text(u"PasswordInMemory"_s));
}

TEST_F(SmtpSettingsSheet, ASuccessfulTestShowsItsStepsAndTheSuccess)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    pointAt(sink, u"right"_s);
    // Clicks directly instead of calling runTest(), which returns only after the test has ended,
    // too late to see the busy state and the first step.
    QTest::mouseClick(sheet->btnTest(), Qt::LeftButton);
    EXPECT_TRUE(sheet->isTesting());
    EXPECT_FALSE(sheet->btnTest()->isEnabled()) << "one test at a time";
    EXPECT_TRUE(sheet->progressIndicator()->isVisibleTo(sheet));
    EXPECT_EQ(sheet->lblStatus()->text(),
              text(u"ConnectAttempt"_s).arg(u"127.0.0.1"_s, QString::number(sink.port())));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->isTesting(); }, 30000));

    EXPECT_EQ(sheet->lblStatus()->text(), text(u"ConnectionSuccessfull"_s));
    EXPECT_TRUE(sheet->statusImage()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->progressIndicator()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->statusButton()->isEnabled());
    EXPECT_TRUE(sheet->btnTest()->isEnabled());
    EXPECT_FALSE(end.result.has_value());
}

TEST_F(SmtpSettingsSheet, AWrongPasswordShowsTheRefusalAndItsFullError)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    pointAt(sink, u"wrong"_s);
    runTest();
    EXPECT_EQ(sheet->lblStatus()->text(),
              u"The SMTP server refused the login: 535 5.7.8 Authentication credentials invalid"_s);
    EXPECT_TRUE(sheet->statusImage()->isVisibleTo(sheet));
    // Enabled only after a failure; the successful test expects this button disabled.
    ASSERT_TRUE(sheet->statusButton()->isEnabled());
    EXPECT_TRUE(sheet->lastError().contains(u"SmtpCmdResp: 535"_s));
    QAccessibleInterface* details = QAccessible::queryAccessibleInterface(sheet->statusButton());
    EXPECT_EQ(details->text(QAccessible::Name), text(u"ShowLastError"_s))
        << "the button that shows the full error says so";

    QTest::mouseClick(sheet->statusButton(), Qt::LeftButton);
    QPlainTextEdit* shown = nullptr;
    // The full error opens in a window of its own, so it is looked for among the visible top-level
    // windows that contain a plain text view.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* view = window->findChild<QPlainTextEdit*>(); view && window->isVisible())
            shown = view;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->toPlainText(), sheet->lastError());
    // Left open, it would take the next test's first click for its own closing.
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(shown->isVisible());
}

TEST_F(SmtpSettingsSheet, AServerReplyWithMarkupIsShownAsWrittenAndReadsNothing)
{
    FifoTrap trap;
    // Without a working trap, the final check that nothing was read would prove nothing.
    ASSERT_TRUE(trap.isMade());
    SmtpSink::Options refusal;
    refusal.reply = trap.markup();
    SmtpSink sink(u"refusing"_s, refusal);
    pointAt(sink, u"typed"_s);
    runTest();
    ASSERT_TRUE(QTest::qWaitFor([this] { return sheet->lblStatus()->isVisibleTo(sheet); }));
    // Grabbing renders the sheet, so whatever the label would load while painting has been loaded
    // before the trap is asked.
    sheet->grab();
    EXPECT_EQ(shownText(*sheet->lblStatus()),
              u"The SMTP server refused the connection: 554 "_s + trap.markup());
    EXPECT_FALSE(trap.wasRead());
}

TEST_F(SmtpSettingsSheet, CancelStopsARunningTestAndWritesNothing)
{
    // Long enough that the click on Cancel, and not a timeout, ends the test against a server that
    // never greets.
    SmtpSession::setConnectTimeoutForTesting(60);
    SmtpSink silent(u"no-greeting"_s);
    pointAt(silent, u"typed"_s);
    typeInto(sheet->edtFromName(), u"Someone Else"_s);
    QTest::mouseClick(sheet->btnTest(), Qt::LeftButton);
    ASSERT_TRUE(sheet->isTesting());
    QTest::mouseClick(sheet->btnCancel(), Qt::LeftButton);
    // An empty result would not equal 0, so this also proves that the sheet has closed.
    EXPECT_EQ(end.result, 0);
    EXPECT_FALSE(Defaults::shared().hasStoredValue(u"KXDefaultSMTPFromName"_s));
    EXPECT_EQ(Defaults::shared().stringValue(u"KXDefaultSMTPHostName"_s), u"smtp.example.org"_s);
    // pointAt() switched automatic settings off in the form, yet the stored value must remain
    // true.
    EXPECT_TRUE(Defaults::shared().boolValue(u"KXDefaultAutoConnectionSettings"_s));
}

TEST(SmtpSettingsSheetPlacement, StaysOverItsWindowAndOnTheScreenAsItGrows)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Puts the window's lower edge on that of the available area: with a bottom of 1079 the top is
    // 930, and 930 + 150 - 1 gives 1079 again. A sheet that grows then has no room below the
    // window.
    window.setGeometry(QRect(area.center().x() - 200, area.bottom() - 149, 400, 150));
    window.show();
    SmtpPasswordStore store;
    SheetEnd end;
    auto* sheet = VLSMTPSettingsSheetController::showSheetForWindow(&window, store, end.handler());
    // Pending events are handled first, so that a resize or move caused by the last step has taken
    // effect before the place is measured.
    const auto checkPlace = [&] {
        QApplication::processEvents();
        EXPECT_TRUE(area.contains(sheet->frameGeometry()));
        EXPECT_EQ(sheet->frameGeometry().center().x(), window.frameGeometry().center().x());
    };
    checkPlace();
    const int width = sheet->width();

    // The port rows, then a long status, make it taller.
    QTest::mouseClick(sheet->cbAutoSettings(), Qt::LeftButton);
    checkPlace();
    SmtpSink::Options refusal;
    // The sentence has 60 characters with its trailing space, so four of them make a reply of 240,
    // too long for one line of the sheet.
    refusal.reply =
        QString(u"Service not available for a long while, so please try again "_s).repeated(4);
    SmtpSink sink(u"refusing"_s, refusal);
    typeInto(sheet->edtFromEmail(), u"anna@example.org"_s);
    typeInto(sheet->edtHostName(), u"127.0.0.1"_s);
    typeInto(sheet->edtPort(), QString::number(sink.port()));
    // With a password, whatever user name an earlier test left, the test connects.
    typeInto(sheet->edtPassword(), u"typed"_s);
    QTest::mouseClick(sheet->btnTest(), Qt::LeftButton);
    ASSERT_TRUE(sheet->isTesting());
    ASSERT_TRUE(QTest::qWaitFor([sheet] { return !sheet->isTesting(); }, 30000));
    checkPlace();
    QLabel* status = sheet->lblStatus();
    EXPECT_TRUE(status->text().startsWith(
        u"The SMTP server refused the connection: 554 Service not available"_s))
        << status->text().toStdString();
    EXPECT_EQ(sheet->width(), width) << "the status wraps within the sheet";
    // A label lower than its wrapped text needs would cut off the last lines.
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    // The button's rectangle is mapped into the sheet's coordinates; the taller status must not
    // push OK out of view.
    EXPECT_TRUE(
        QRect(QPoint(), sheet->size())
            .contains(QRect(sheet->btnOK()->mapTo(sheet, QPoint()), sheet->btnOK()->size())));
    // Closes the sheet while the window, the store and the end handler's object, all local here,
    // still exist.
    sheet->reject();
}
