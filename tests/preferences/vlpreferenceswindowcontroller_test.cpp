/*
 * Operates the preferences window through its real controls and checks what reaches Defaults, the
 * delegate and the window's own layout. Tests store their settings first and then show the window,
 * since showing it is what brings the stored values into the controls. Later tests cover the SMTP
 * sheet, the menu, keyboard closing, accessible names and placement over the active window. Some
 * build an AppDelegate and controllers of their own instead of using the fixture.
 */
#include "app/appdelegate.h"
#include "app/mainmenu.h"
#include "app/preferences/vlaboutpanelcontroller.h"
#include "app/preferences/vlpreferenceswindowcontroller.h"
#include "app/preferences/vlsmtpsettingssheetcontroller.h"
#include "kit/defaults.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "sheetdriver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tests store 0 for the mail application and 2 for the SMTP server; 1 belongs to the Outlook
// choice, which is not shown.
const QString deliveryKey = u"KXDefaultEmailDelivery"_s;
const QString languageKey = u"VLLanguage"_s;

// What the user's choice in a pop-up does.
void choose(QComboBox* popUp, int index)
{
    // Setting the index in code does not emit activated(), which Qt keeps for choices by the user,
    // so the signal is sent by hand.
    popUp->setCurrentIndex(index);
    Q_EMIT popUp->activated(index);
}

class PreferencesWindow : public ::testing::Test
{
protected:
    // The members already exist when this body runs, so a removed value takes effect in the
    // controls at the next showWindow(). The SMTP account keys are not cleared here: a test that
    // depends on them sets them itself.
    PreferencesWindow()
    {
        Defaults& defaults = Defaults::shared();
        for (const QString& key :
             {deliveryKey, languageKey, u"KXDefaultParticipantsSortOrder"_s,
              u"KXDefaultAutomaticallyCheckForNews"_s, u"KXDefaultAutomaticallyCheckForUpdates"_s})
            defaults.removeValue(key);
    }
    void show(qint64 delivery)
    {
        Defaults::shared().setValue(deliveryKey, delivery);
        controller.showWindow();
    }
    // Ends the summary's animation as its last frame would.
    int summaryHeightAfterAnimation()
    {
        QPropertyAnimation* animation = controller.smtpSummaryAnimation();
        // Reaching the full duration applies the end value and stops the animation, so the tests
        // need not wait for real time to pass.
        animation->setCurrentTime(animation->duration());
        return controller.smtpSummary()->maximumHeight();
    }

    // Declared before the controller, so the delegate is destroyed after it.
    AppDelegate delegate;
    VLPreferencesWindowController controller;
};

// Qt owns the interface and keeps it in its cache, so callers must not delete it. It can be null,
// which they check before use.
QAccessibleInterface* accessible(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// A window of the user's in the place given, active, as the one the menu command came from.
struct ActiveWindow
{
    explicit ActiveWindow(const QRect& geometry)
    {
        window.setGeometry(geometry);
        window.show();
        window.activateWindow();
        // A constructor cannot use the fatal ASSERT macros, which return from the function, so a
        // window that never becomes active is only recorded as a failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
};

} // namespace

TEST_F(PreferencesWindow, DeliveryChoiceIsStoredAndMovesTheSmtpSummary)
{
    show(0);
    // With a height of 0 the comparisons below could not tell an open summary from a closed one.
    ASSERT_GT(controller.initialHeight(), 0);
    EXPECT_EQ(controller.smtpSummary()->maximumHeight(), 0);
    EXPECT_TRUE(controller.rbUseMailApp()->isChecked());

    QTest::mouseClick(controller.rbUseSMTPServer(), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().integerValue(deliveryKey), 2);
    // Has to be checked before summaryHeightAfterAnimation(), which ends the animation.
    EXPECT_EQ(controller.smtpSummaryAnimation()->state(), QAbstractAnimation::Running)
        << "the summary grows animated";
    EXPECT_EQ(summaryHeightAfterAnimation(), controller.initialHeight());

    QTest::mouseClick(controller.rbUseMailApp(), Qt::LeftButton);
    EXPECT_EQ(Defaults::shared().integerValue(deliveryKey), 0);
    EXPECT_EQ(summaryHeightAfterAnimation(), 0);

    // Shown again, the stored choice is laid out at once.
    show(2);
    EXPECT_EQ(controller.smtpSummaryAnimation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(controller.smtpSummary()->maximumHeight(), controller.initialHeight());
}

TEST_F(PreferencesWindow, AStoredOutlookDeliveryStaysHiddenAndKept)
{
    // The stored 1 has no visible button, so neither of the other two may be checked, and showing
    // the window must not replace the value with one of theirs.
    show(1);
    EXPECT_FALSE(controller.rbUseOutlook()->isVisibleTo(controller.window()));
    EXPECT_FALSE(controller.rbUseMailApp()->isChecked());
    EXPECT_FALSE(controller.rbUseSMTPServer()->isChecked());
    EXPECT_EQ(controller.smtpSummary()->maximumHeight(), 0);
    EXPECT_EQ(Defaults::shared().integerValue(deliveryKey), 1);
}

TEST_F(PreferencesWindow, LanguageChoiceIsStoredAndAnUnknownCodeShowsDefault)
{
    QComboBox* languages = controller.pbLanguage();
    // The 12 entries are Default at 0, a separator at 1 and ten languages from 2 on, which is why
    // the titles are gathered from index 2.
    ASSERT_EQ(languages->count(), 12);
    EXPECT_EQ(languages->itemText(0), u"Default"_s);
    EXPECT_TRUE(languages->itemData(1, Qt::AccessibleDescriptionRole).toString() == u"separator"_s);
    QStringList titles;
    for (int index = 2; index < languages->count(); ++index)
        titles << languages->itemText(index);
    QStringList sorted = titles;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(titles, sorted);

    Defaults::shared().setValue(languageKey, u"de"_s);
    controller.showWindow();
    EXPECT_EQ(languages->currentData().toString(), u"de"_s);
    choose(languages, languages->findText(u"Japanese"_s));
    EXPECT_EQ(Defaults::shared().stringValue(languageKey), u"ja"_s);
    choose(languages, 0);
    // Choosing Default stores an empty text rather than removing the key, so both the presence of
    // a value and its emptiness are checked.
    EXPECT_TRUE(Defaults::shared().hasStoredValue(languageKey));
    EXPECT_EQ(Defaults::shared().stringValue(languageKey), QString());

    // A code the list lacks selects Default on screen, but showing the window alone must not
    // overwrite the stored code.
    Defaults::shared().setValue(languageKey, u"tlh"_s);
    controller.showWindow();
    EXPECT_EQ(languages->currentIndex(), 0);
    EXPECT_EQ(Defaults::shared().stringValue(languageKey), u"tlh"_s) << "kept until chosen";
}

TEST_F(PreferencesWindow, TheChosenLanguageAppliesAtTheNextStart)
{
    const QString infoKey = u"InfoText"_s;
    const QString english = Strings::text(u"VLAboutPanelStrings"_s, infoKey);
    QComboBox* languages = controller.pbLanguage();
    choose(languages, languages->findData(u"de"_s));
    // The choice is only stored so far: texts already in use stay in the old language.
    EXPECT_EQ(Strings::text(u"VLAboutPanelStrings"_s, infoKey), english);

    // Stands in for the next start by reading the stored language again within the same process.
    kx::initProcessGlobals();
    EXPECT_EQ(Strings::text(u"VLAboutPanelStrings"_s, infoKey),
              u"Velmora bereitet die Besprechungen eines Projekts vor."_s);
    EXPECT_EQ(Strings::text(u"VLAboutPanelStrings"_s, u"Version"_s), u"Version"_s)
        << "a text the language lacks comes in English";
    EXPECT_EQ(Strings::text(u"VLPreferencesWindowStrings"_s, u"OK"_s), u"OK"_s);
}

TEST_F(PreferencesWindow, SortOrdersAreMadeOfTheParticipantPlaceholders)
{
    controller.showWindow();
    QComboBox* orders = controller.pbSortParticipants();
    QStringList items;
    for (int index = 0; index < orders->count(); ++index)
        items << orders->itemText(index);
    // The position in this list is the number that gets stored, as the choice of entry 3 shows
    // below, so reordering the entries would change the meaning of stored values.
    EXPECT_EQ(items, (QStringList{u"Last Name First Name"_s, u"First Name Last Name"_s,
                                  u"Company, Last Name First Name"_s,
                                  u"Company, First Name Last Name"_s}));
    choose(orders, 3);
    EXPECT_EQ(Defaults::shared().integerValue(u"KXDefaultParticipantsSortOrder"_s), 3);
    EXPECT_EQ(delegate.sortOrder(), 3) << "the delegate sees the new order";
}

TEST_F(PreferencesWindow, NewsAndUpdateChecksReachTheDelegate)
{
    // Counts the delegate's announcements: one for each box clicked, so 1 after the news box and 2
    // after the updates box.
    QSignalSpy defaultsChanged(&delegate, &AppDelegate::webServiceDefaultsDidChange);
    controller.showWindow();
    // The fixture removed the stored value, so this is the default. A click toggles the box, and
    // the stored false below follows only from a box that was checked.
    ASSERT_TRUE(controller.cbCheckForNews()->isChecked());
    QTest::mouseClick(controller.cbCheckForNews(), Qt::LeftButton);
    EXPECT_FALSE(Defaults::shared().boolValue(u"KXDefaultAutomaticallyCheckForNews"_s));
    EXPECT_EQ(defaultsChanged.count(), 1);
    QTest::mouseClick(controller.cbCheckForUpdates(), Qt::LeftButton);
    EXPECT_FALSE(Defaults::shared().boolValue(u"KXDefaultAutomaticallyCheckForUpdates"_s));
    EXPECT_EQ(defaultsChanged.count(), 2);
}

TEST_F(PreferencesWindow, EditSettingsOpensTheSheetAndOkRefreshesTheSummary)
{
    Defaults::shared().setValue(u"KXDefaultSMTPFromName"_s, u"Anna"_s);
    Defaults::shared().setValue(u"KXDefaultSMTPFromEmail"_s, u"anna@example.org"_s);
    Defaults::shared().setValue(u"KXDefaultSMTPHostName"_s, u"old.example.org"_s);
    show(2);
    EXPECT_EQ(controller.lblFromNameData()->text(), u"Anna <anna@example.org>"_s);

    // Clicks the button and finds the sheet among the window's children. Null is possible, so
    // callers assert the result before typing into it.
    const auto openSheet = [this] {
        QTest::mouseClick(controller.btnEditSettings(), Qt::LeftButton);
        auto* sheet = controller.window()->findChild<VLSMTPSettingsSheetController*>();
        EXPECT_TRUE(sheet && sheet->isVisible() && sheet->windowModality() == Qt::WindowModal);
        return sheet;
    };
    VLSMTPSettingsSheetController* sheet = openSheet();
    ASSERT_TRUE(sheet);
    typeInto(sheet->edtHostName(), u"cancelled.example.org"_s);
    QTest::mouseClick(sheet->btnCancel(), Qt::LeftButton);
    EXPECT_EQ(controller.lblHostNameData()->text(), u"old.example.org"_s);
    // Carries out deferred deletions now, so that a cancelled sheet still waiting for its own is
    // not the one findChild() returns next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    sheet = openSheet();
    ASSERT_TRUE(sheet);
    typeInto(sheet->edtFromName(), QString());
    typeInto(sheet->edtHostName(), u"new.example.org"_s);
    QTest::mouseClick(sheet->btnOK(), Qt::LeftButton);
    EXPECT_EQ(controller.lblFromNameData()->text(), u"anna@example.org"_s);
    EXPECT_EQ(controller.lblHostNameData()->text(), u"new.example.org"_s);
}

TEST(PreferencesMenu, PreferencesAndAboutShowTheirOneWindow)
{
    AppDelegate delegate;
    MainMenu& menu = delegate.mainMenu();
    // Brings the items' enabled state up to date first, since triggering a disabled action does
    // nothing.
    menu.validateItems();
    ASSERT_TRUE(menu.item(MainMenu::Item::Preferences)->isEnabled());
    menu.item(MainMenu::Item::Preferences)->trigger();
    VLPreferencesWindowController* preferences = VLPreferencesWindowController::sharedController();
    EXPECT_TRUE(preferences->isVisible());
    menu.item(MainMenu::Item::Preferences)->trigger();
    // A second trigger must reuse the shared controller instead of creating another window.
    EXPECT_EQ(VLPreferencesWindowController::sharedController(), preferences);

    menu.item(MainMenu::Item::About)->trigger();
    EXPECT_TRUE(VLAboutPanelController::sharedController()->window()->isVisible());
}

TEST_F(PreferencesWindow, SmtpRowsKeepTheirSizeInEitherDeliveryModeNoFixedWindowSize)
{
    struct Case
    {
        const char* name;
        qint64 shownWith;
        // Null when the delivery stays as it was at showing; otherwise the button clicked while
        // the window is open.
        std::optional<qint64> switchedTo;
    };
    const Case cases[] = {
        {"shown with SMTP", 2, std::nullopt},
        {"switched to SMTP", 0, 2},
        {"shown with the mail application", 0, std::nullopt},
        {"switched back to the mail application", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.shownWith);
        if (c.switchedTo) {
            QTest::mouseClick(*c.switchedTo == 2 ? controller.rbUseSMTPServer()
                                                 : controller.rbUseMailApp(),
                              Qt::LeftButton);
            // Called for its effect, not its result: rows measured in the middle of the animation
            // would have passing sizes.
            summaryHeightAfterAnimation();
        }
        // Lets pending layout requests run, so that the geometry below is the final one.
        QApplication::processEvents();
        QWidget* window = controller.window();
        // A window manager may keep a fixed window at its first size, leaving no room for
        // the rows that come later.
        EXPECT_LT(window->minimumHeight(), window->maximumHeight());
        // The mode in force at the end decides: shown with 0 and switched to 2 expects the SMTP
        // rows, shown with 2 and switched to 0 expects them hidden, and without a switch the first
        // mode counts.
        const bool smtp = c.switchedTo.value_or(c.shownWith) == 2;
        QList<QWidget*> rows{controller.rbUseMailApp(), controller.rbUseSMTPServer(),
                             controller.btnGenerateSeparateMails(), controller.btnUseDropBox()};
        if (smtp)
            rows << controller.lblFromNameData() << controller.lblUserNameData()
                 << controller.lblHostNameData() << controller.btnEditSettings();
        else
            EXPECT_FALSE(controller.smtpSummary()->isVisibleTo(window));
        for (QWidget* row : rows) {
            SCOPED_TRACE(row->metaObject()->className());
            EXPECT_GE(row->height(), row->sizeHint().height());
            // Row positions are relative to their parents, so they are mapped to the window before
            // testing that no row is cut off at its edge.
            const QRect inWindow(row->mapTo(window, QPoint()), row->size());
            EXPECT_TRUE(window->rect().contains(inWindow));
        }
        EXPECT_EQ(window->height(), window->layout()->totalHeightForWidth(window->width()))
            << "the window fits its rows, growing and shrinking with the summary";
        // Closed so that the next case lays the window out from a fresh showing.
        window->close();
    }
}

TEST_F(PreferencesWindow, EscapeAndTheCloseKeyClosePreferences)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_W, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        controller.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
        // Keys go to the focused control, as from a keyboard, so the test also covers that the
        // control does not swallow them. The window itself receives them if nothing has the focus.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : controller.window(), key, modifiers);
        EXPECT_FALSE(controller.isVisible());
    }
}

TEST_F(PreferencesWindow, SmtpValuesAreNamedByTheirValuesNotByTheirCaptions)
{
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"KXDefaultSMTPFromName"_s, u"Anna"_s);
    defaults.setValue(u"KXDefaultSMTPFromEmail"_s, u"anna@example.org"_s);
    defaults.setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
    // An empty host is the case that has to show, and be named, "Not set".
    defaults.setValue(u"KXDefaultSMTPHostName"_s, QString());
    show(2);
    const std::pair<QLabel*, QString> values[] = {
        {controller.lblFromNameData(), u"Anna <anna@example.org>"_s},
        {controller.lblUserNameData(), u"anna"_s},
        {controller.lblHostNameData(), u"Not set"_s},
    };
    for (const auto& [label, name] : values) {
        // The value shows what it is named, "Not set" too, which was an empty label 6 pixels
        // wide.
        EXPECT_EQ(label->text(), name);
        // The label must be at least as wide as its text, or the value would be cut off.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(name));
        QAccessibleInterface* value = accessible(label);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->text(QAccessible::Name), name);
        // The caption labels the value.
        const auto labelledBy = value->relations(QAccessible::Label);
        ASSERT_EQ(labelledBy.size(), 1);
        // The first of the pair is the interface of the caption; its name has to differ from the
        // value, so that a screen reader can tell the two apart.
        EXPECT_NE(labelledBy.front().first->text(QAccessible::Name), name);
    }
}

TEST(PreferencesAndAbout, AreDialogsNamedByTheirTitles)
{
    AppDelegate delegate;
    VLPreferencesWindowController preferences;
    VLAboutPanelController about;
    preferences.showWindow();
    about.showWindow();
    for (QWidget* window :
         {static_cast<QWidget*>(preferences.window()), static_cast<QWidget*>(about.window())}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        QAccessibleInterface* exposed = accessible(window);
        ASSERT_TRUE(exposed);
        EXPECT_EQ(exposed->role(), QAccessible::Dialog);
        EXPECT_EQ(exposed->text(QAccessible::Name), window->windowTitle());
        // Rules out that the name matched the title above merely because both are empty.
        EXPECT_FALSE(window->windowTitle().isEmpty());
    }
}

TEST(PreferencesAndAbout, OpenOverTheActiveWindowWithinTheScreen)
{
    AppDelegate delegate;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(300, 200);
    struct Case
    {
        const char* name;
        QRect parent;
        bool centred;
    };
    // The last row and column of a QRect belong to it, hence 199 and 299 for a window of 300 by
    // 200: with the area's bottom at 1079, the top is 880 and the rows 880 to 1079 make 200. In
    // the corners centring could push a dialog off the screen, so there only staying within the
    // area is required.
    const Case cases[] = {
        {"in the middle", QRect(QPoint(), size).translated(area.center() - QPoint(150, 100)), true},
        {"at the bottom left", QRect(area.bottomLeft() - QPoint(0, 199), size), false},
        {"at the bottom right", QRect(area.bottomRight() - QPoint(299, 199), size), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveWindow parent(c.parent);
        VLPreferencesWindowController preferences;
        VLAboutPanelController about;
        preferences.showWindow();
        // Showing the preferences may have made them active. The parent is activated again, so
        // that the About panel is also placed over it and not over the preferences.
        parent.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parent.window));
        about.showWindow();
        for (QWidget* window :
             {static_cast<QWidget*>(preferences.window()), static_cast<QWidget*>(about.window())}) {
            SCOPED_TRACE(window->windowTitle().toStdString());
            const QRect frame = window->frameGeometry();
            EXPECT_TRUE(area.contains(frame));
            if (c.centred) {
                // Frames are compared on both sides, so title bars and borders count in the
                // centring.
                EXPECT_EQ(frame.center(), parent.window.frameGeometry().center());
            }
        }
    }
}
