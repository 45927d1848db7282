/*
 * Checks the alert that lists left-out files: none for an empty list, otherwise a window-modal one
 * that shows each name literally and goes away on OK.
 */
#include "workspaces/common/filesleftoutalert.h"

#include "tests/support/dialoganswerer.h"

#include <QMainWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FilesLeftOutAlert, NamesEveryFileAsPlainTextOverTheWindow)
{
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    presentFilesLeftOut(&window, {});
    EXPECT_EQ(waitForDialog<QMessageBox>(&window, 100), nullptr) << "nothing was left out";

    // The second name carries tags on purpose: shown as rich text they would turn into bold type
    // instead of being read.
    const QStringList names = {u"Plan.pdf"_s, u"<b>Budget</b>.csv"_s};
    presentFilesLeftOut(&window, names);
    QMessageBox* alert = waitForDialog<QMessageBox>(&window);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    for (const QString& name : names)
        EXPECT_TRUE(alert->text().contains(name)) << name.toStdString();
    EXPECT_TRUE(clickDialogButton(*alert, u"OK"_s));
    // A wait of 0 makes each poll a quick look.
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !waitForDialog<QMessageBox>(&window, 0); }));
}

} // namespace
