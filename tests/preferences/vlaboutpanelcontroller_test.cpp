/*
 * Exercises the About panel as a user and a screen reader meet it: its title, version text,
 * closing by Escape and the licence agreement. The agreement is followed from the button to the
 * opener, once through a hook that records the URL and once through a fake xdg-open that fails.
 * The fixture removes the hook after each test, so the failing case runs without one.
 */
#include "app/preferences/vlaboutpanelcontroller.h"
#include "app/web/webparameters.h"
#include "controls/kithooks.h"
#include "tests/support/fakecommand.h"

#include <QAccessible>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The "-" sends the text to standard output. simplified() turns line breaks into single spaces, so
// a phrase that wraps in the PDF is still found. If the tool cannot start, the result is empty and
// the callers' text checks fail.
QString pdfText(const QString& path)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, {path, u"-"_s});
    pdftotext.waitForFinished(30000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

class AboutPanel : public ::testing::Test
{
protected:
    ~AboutPanel() override { kx::setOpenUrlHook({}); }
    VLAboutPanelController panel;
};

} // namespace

TEST_F(AboutPanel, ScreenReadersMeetADialogNamedAfterItsTitleThatEscapeCloses)
{
    panel.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.window()));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(panel.window());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    // Without this, an empty name would match an empty title below.
    EXPECT_FALSE(panel.window()->windowTitle().isEmpty());
    EXPECT_EQ(accessible->text(QAccessible::Name), panel.window()->windowTitle());

    QTest::keyClick(panel.window(), Qt::Key_Escape);
    EXPECT_FALSE(panel.window()->isVisible());
}

TEST_F(AboutPanel, ShowsTheVersionWithItsBuildNumber)
{
    ASSERT_FALSE(web::applicationVersion().isEmpty());
    EXPECT_EQ(panel.lblVersion()->text(),
              u"Version %1 (%2)"_s.arg(web::applicationVersion(), web::buildNumber()));
    EXPECT_FALSE(panel.lblInfoText()->text().isEmpty());
}

TEST_F(AboutPanel, TheAgreementOpensAsAPdfFromThePrivateTemporaryFolder)
{
    QList<QUrl> opened;
    kx::setOpenUrlHook([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    panel.showWindow();
    QTest::mouseClick(panel.btnLicenseAgreement(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    ASSERT_TRUE(opened.first().isLocalFile());
    const QFileInfo file(opened.first().toLocalFile());
    EXPECT_EQ(file.suffix(), u"pdf"_s);
    // Of the folder's permissions only reading by group and others is kept: a folder with mode
    // 0750 would leave ReadGroup and fail, one with 0700 leaves nothing.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    const QString text = pdfText(file.absoluteFilePath());
    EXPECT_TRUE(text.contains(u"Velmora End-User License Agreement"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"No warranty"_s));
    // A successful opening must not leave an error message on the panel.
    EXPECT_EQ(panel.window()->findChild<QMessageBox*>(), nullptr);
}

TEST_F(AboutPanel, AnAgreementTheOpenerFailsToShowIsReportedByName)
{
    FakeCommand xdgOpen(u"xdg-open"_s, u"VELMORA_FAKE_XDG_OPEN_EXIT"_s);
    qputenv("VELMORA_FAKE_XDG_OPEN_EXIT", "3"); // no application for PDF files
    panel.showWindow();
    QTest::mouseClick(panel.btnLicenseAgreement(), Qt::LeftButton);
    const QStringList arguments = xdgOpen.arguments();
    qunsetenv("VELMORA_FAKE_XDG_OPEN_EXIT");
    ASSERT_EQ(arguments.size(), 1);
    EXPECT_TRUE(arguments.front().endsWith(u".pdf"_s));
    QMessageBox* message = nullptr;
    // The failure may be reported after the click has returned, so the message box is awaited
    // while events run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (message = panel.window()->findChild<QMessageBox*>()) != nullptr; }, 10000));
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains(arguments.front())) << message->text().toStdString();
}
