#include "controls/alerttitles.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Qt made an alert as wide as its title's letters, and the window manager's title bar, which also
// holds the window's icon and buttons, cut the title to "No pe… found".
TEST(AlertTitlesTest, AnAlertIsWideEnoughForItsTitleBarToShowTheWholeTitle)
{
    AlertTitles titles(*qApp);
    const QString shortTitle = u"No people found"_s;
    for (const QString& title : {shortTitle, QString(300, u'W')}) {
        SCOPED_TRACE(title.size());
        QMessageBox alert(QMessageBox::Information, title, shortTitle, QMessageBox::Ok);
        alert.setInformativeText(u"Add people to the contacts first."_s);
        alert.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
        const QRect screen = alert.screen()->availableGeometry();
        if (title == shortTitle) {
            // The title, shown in bold, beside at least an icon and three buttons a line wide.
            QFont bold = alert.font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            EXPECT_GE(alert.width(), metrics.horizontalAdvance(title) + 4 * metrics.height());
        } else {
            // A title no screen has room for leaves the alert within the screen.
            EXPECT_LE(alert.width(), screen.width());
        }
        EXPECT_GE(alert.width(), AlertTitles::titleBarWidth(alert));
    }
}

// A least width given to the text for a short title kept Qt from sizing the text by its own
// letters: the close alert showed "Do you want to save the chang".
TEST(AlertTitlesTest, AnAlertsTextShowsWholeBesideAShortTitle)
{
    AlertTitles titles(*qApp);
    const QString question = u"Do you want to save the changes made to the document “Sample”?"_s;
    QMessageBox alert(QMessageBox::Warning, u"Sample"_s, question,
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    alert.setInformativeText(u"Your changes will be lost if you don’t save them."_s);
    alert.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alert));
    const auto* text = alert.findChild<QLabel*>(u"qt_msgbox_label"_s);
    ASSERT_NE(text, nullptr);
    const QFontMetrics metrics(text->font());
    const QRect needed = metrics.boundingRect(text->contentsRect(), Qt::TextWordWrap, question);
    EXPECT_LE(needed.height(), text->contentsRect().height()) << "the text is cut";
    EXPECT_LE(needed.width(), text->contentsRect().width()) << "the text is cut";
    EXPECT_GE(alert.width(), AlertTitles::titleBarWidth(alert));
}

// The participant import's reading window showed "Import…ipants": its label and bar left it
// narrower than its title bar needed.
TEST(AlertTitlesTest, AProgressWindowIsWideEnoughForItsTitleBarToShowTheWholeTitle)
{
    AlertTitles titles(*qApp);
    QProgressDialog progress(u"Reading…"_s, u"Cancel"_s, 0, 0);
    progress.setWindowTitle(u"Import Participants"_s);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    EXPECT_GE(progress.width(), AlertTitles::titleBarWidth(progress));
    // It grows with a longer label as before.
    progress.setLabelText(QString(120, u'W'));
    EXPECT_GE(progress.width(), progress.sizeHint().width());
}
