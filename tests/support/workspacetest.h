#pragma once

#include "app/meetingmailhost.h"
#include "tests/support/fixedclock.h"
#include "tests/support/recorders.h"
#include "tests/support/recordingmailhost.h"
#include "tests/support/workspacewindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

// The base of the workspace tests: the clock at a fixed today, the sample project open in
// the application's window, the meetings' mails going to a recording host, and the beeps,
// opened addresses and presented errors recorded. The helpers that answer dialogs
// (dialoganswerer.h), pick menu items (menupicker.h), type (keyboard.h) and read rows and
// controls (accessibletext.h) work on what it shows.
class WorkspaceTest : public ::testing::Test
{
protected:
    // Wednesday 4 March 2026, 10:00: the sample's dates lie around it.
    static QDateTime testNow() { return {QDate(2026, 3, 4), QTime(10, 0), QTimeZone::utc()}; }

    WorkspaceTest() = default;
    // The window shows the sample as the rewrite changed it.
    explicit WorkspaceTest(const SampleProject::Rewrite& rewrite)
        : window(rewrite)
    {}

    void SetUp() override { ASSERT_TRUE(window.isOpen()); }

    // Shows the window and waits until it is the active one, as the keyboard needs.
    void showActiveWindow()
    {
        QWidget& shown = window.window();
        shown.show();
        shown.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    }

    // Whether the widget has the keyboard once its window has it again after a pop-up, as the
    // window manager gives it back.
    bool hasKeyboard(const QWidget& widget) const
    {
        window.window().activateWindow();
        return QTest::qWaitForWindowActive(&window.window()) &&
               QApplication::focusWidget() == &widget;
    }

    // The host is installed for the test's length.
    struct InstalledMailHost : RecordingMailHost
    {
        InstalledMailHost() { setMeetingMailHost(this); }
        ~InstalledMailHost() { setMeetingMailHost(nullptr); }
    };

    FixedClock clock{testNow()};
    BeepRecorder beeps;
    OpenedUrlRecorder openedUrls;
    PresentedErrorRecorder errors;
    InstalledMailHost mail;
    WorkspaceWindow window;
};
