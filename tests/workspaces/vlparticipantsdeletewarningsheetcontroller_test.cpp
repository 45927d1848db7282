/*
 * Opens a warning sheet that names participants over a window and checks its wording and how it
 * ends. The caller passes the names as finished text, a count that selects singular or plural, and
 * a callback. Closing the sheet reports the answer through the callback and then lets the sheet
 * delete itself, so the tests wait for it to disappear and do not delete it.
 */
#include "workspaces/initiate/vlparticipantsdeletewarningsheetcontroller.h"

#include "kit/strings.h"
#include "tests/support/dialoganswerer.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString sheetText(const QString& key)
{
    return Strings::text(VLParticipantsDeleteWarningSheetController::stringsTable, key);
}

class ParticipantsDeleteWarningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QMainWindow window;
};

TEST_F(ParticipantsDeleteWarningTest, NamesTheKeptParticipantsInTheNumberTheyHave)
{
    struct Case
    {
        QString names;
        int count;
        bool plural;
    };
    // A name with markup shows as written.
    const Case cases[] = {
        {u"Berg Anna"_s, 1, false},
        {u"Berg Anna, <b>Kurz</b> Otto"_s, 2, true},
        {u"Berg Anna, Kurz Otto, Lind Eva"_s, 3, true},
        {u"Berg Anna"_s, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The empty callback is allowed: the sheet must close without one.
        VLParticipantsDeleteWarningSheetController::showSheetWithResources(c.names, c.count,
                                                                           &window, {});
        auto* sheet = waitForDialog<VLParticipantsDeleteWarningSheetController>(&window);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->headlineLabel().text(),
                  sheetText(c.plural ? u"HeadlinePlural"_s : u"HeadlineSingular"_s));
        EXPECT_EQ(sheet->messageLabel().text(),
                  sheetText(c.plural ? u"MessageFormatPlural"_s : u"MessageFormatSingular"_s)
                      .arg(c.names));
        EXPECT_EQ(sheet->messageLabel().textFormat(), Qt::PlainText);
        EXPECT_EQ(sheet->okButton().text(), sheetText(u"OK"_s));
        QTest::mouseClick(&sheet->okButton(), Qt::LeftButton);
        // The closed sheet has to be gone before the next case, or the search for a dialog could
        // find the old one.
        ASSERT_TRUE(QTest::qWaitFor([&window = window] { return !window.findChild<QDialog*>(); }));
    }
}

TEST_F(ParticipantsDeleteWarningTest, EndsOnceWithOkAfterItClosedHoweverItIsClosed)
{
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        QList<int> answers;
        bool closedFirst = false;
        // The pointer turns null once the sheet is deleted. The callback reads it through a
        // reference, which works because the callback comes after this assignment, when the sheet
        // is closed.
        QPointer<VLParticipantsDeleteWarningSheetController> sheet =
            VLParticipantsDeleteWarningSheetController::showSheetWithResources(
                u"Berg Anna"_s, 1, &window, [&answers, &closedFirst, &sheet](int response) {
                    answers << response;
                    closedFirst = sheet && !sheet->isVisible();
                });
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        if (byEscape)
            QTest::keyClick(sheet, Qt::Key_Escape);
        else
            QTest::mouseClick(&sheet->okButton(), Qt::LeftButton);
        // One entry and no more: Escape gives the same answer as the button, and neither reports
        // twice.
        EXPECT_EQ(answers, QList<int>{VLParticipantsDeleteWarningSheetController::okResponse});
        EXPECT_TRUE(closedFirst);
        EXPECT_TRUE(QTest::qWaitFor([&sheet] { return sheet.isNull(); })) << "the sheet goes";
    }
}

} // namespace
