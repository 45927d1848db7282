/*
 * Shows the status-change sheet over a live main window, once for status 0 and once for status 1,
 * and follows it from opening to answer. Each round reads the texts against the string table,
 * toggles the box that stores a hide flag in the shared defaults, then clicks a button and
 * compares the number the callback received. The window must be active before the first sheet is
 * shown.
 */
#include "workspaces/plan/vlstatuschangenotificationsheetcontroller.h"

#include "kit/defaults.h"
#include "kit/strings.h"
#include "tests/support/dialoganswerer.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

QString sheetText(const QString& key)
{
    return Strings::text(VLStatusChangeNotificationSheetController::stringsTable, key);
}

TEST(StatusChangeNoticeTest, TellsOfTheMoveAndAnswersByItsButtons)
{
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case
    {
        int statusChange;
        QString title;
        QString button;
        QString key;
        bool goTo;
        int response;
    };
    const Case cases[] = {
        {0, u"PlanTitle"_s, u"PlanButtonTitle"_s, u"VLHideStateChangeNotificationPlanning"_s, true,
         -1002},
        {1, u"PerformTitle"_s, u"PerformButtonTitle"_s, u"VLHideStateChangeNotificationPerform"_s,
         false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusChange);
        // Empty until the callback runs, so a sheet that does not answer fails the last
        // comparison. The callback writes here by reference, so the answer has to come within this
        // round.
        std::optional<int> answer;
        VLStatusChangeNotificationSheetController::showSheetForStatusChange(
            c.statusChange, &window, [&answer](int response) { answer = response; });
        auto* sheet = waitForDialog<VLStatusChangeNotificationSheetController>(&window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->titleLabel().text(), sheetText(c.title));
        EXPECT_EQ(sheet->goToButton().text(), sheetText(c.button));
        EXPECT_FALSE(sheet->dontShowThisAgainBox().isChecked());

        QTest::mouseClick(&sheet->dontShowThisAgainBox(), Qt::LeftButton);
        // The flag is read before a button is clicked: ticking the box must store it at once, and
        // the second click must clear it.
        EXPECT_TRUE(Defaults::shared().boolValue(c.key));
        QTest::mouseClick(&sheet->dontShowThisAgainBox(), Qt::LeftButton);
        EXPECT_FALSE(Defaults::shared().boolValue(c.key));

        QTest::mouseClick(c.goTo ? &sheet->goToButton() : &sheet->okButton(), Qt::LeftButton);
        EXPECT_EQ(answer, c.response);
    }
}

} // namespace
