/*
 * Puts the news window in front of a web sink and checks what it fetches, shows and refuses. A
 * test usually sets the sink's answer, shows the window or starts a download, waits in the event
 * loop until the feed is idle and then reads the table, the page and the actions. The waits are
 * needed because downloads and sidebar animations finish later than the calls that start them. The
 * last two tests build their own controller, to destroy it midway or to reach it through
 * WebServices.
 */
#include "app/webui/kxnewspageview.h"
#include "app/webui/kxnewswindowcontroller.h"
#include "app/webui/webservices.h"
#include "controls/kithooks.h"
#include "kit/defaults.h"
#include "tests/support/outsidetext.h"
#include "tests/web/webtestsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The dates fall from 14 to 12 December, so the items take rows 0, 1 and 2 in this order. The
// first description is escaped once for the XML, so the feed delivers it as markup. The second
// item's link points to a local file and the third item has no link.
const QByteArray threeItems = rssFeed(
    {u"<item><title>Minutes in one click</title><description>&lt;p&gt;Write the "
     "&lt;b&gt;minutes&lt;/b&gt; as you go.&lt;/p&gt;</description>"
     "<link>https://example.org/news/3</link><pubDate>Mon, 14 Dec 2026 16:00:00 GMT</pubDate>"
     "</item>"_s,
     u"<item><title>Agenda templates</title><description>Reuse agendas.</description>"
     "<link>file:///etc/passwd</link><pubDate>Sun, 13 Dec 2026 16:00:00 GMT</pubDate></item>"_s,
     u"<item><title>Welcome</title><description>Hello.</description>"
     "<pubDate>Sat, 12 Dec 2026 16:00:00 GMT</pubDate></item>"_s});

class NewsWindow : public WebServiceTest
{
protected:
    // Runs the event loop until no download is active and gives false after 15 seconds. It is also
    // true at once when no download was started, so the start must come first.
    bool waitUntilIdle()
    {
        return QTest::qWaitFor([this] { return !news.newsfeed().downloadActive(); }, 15000);
    }
    // Shows the window over a feed that answers with the three items.
    void showWithItems()
    {
        // Showing the window starts the fetch, so the answer has to be in place before it.
        sink.setAnswer(WebSink::Answer().withBody(threeItems));
        news.showWindow();
        ASSERT_TRUE(waitUntilIdle());
        ASSERT_EQ(news.newsfeed().items().size(), 3);
    }
    int currentRow() const { return news.feedTable()->currentIndex().row(); }
    QString pageText() const { return news.webView()->toPlainText(); }

    // Built after the WebServiceTest part of the fixture and destroyed before it, and new for each
    // test, so no test meets a window or items left by another.
    KXNewsWindowController news;
};

TEST_F(NewsWindow, IsTheSharedControllerAndMakesItsWindowWhenFirstAsked)
{
    const auto newsWindows = [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(), [](const QWidget* window) {
            return window->objectName() == u"KXNewsWindow";
        });
    };
    EXPECT_EQ(KXNewsWindowController::sharedController(), &news);
    EXPECT_FALSE(news.isWindowVisible());
    // Asking for visibility just above must not have made the window; the call of window() below
    // does, still without showing it.
    EXPECT_EQ(newsWindows(), 0);
    EXPECT_EQ(news.window()->windowTitle(), u"Velmora News");
    EXPECT_EQ(newsWindows(), 1);
    EXPECT_FALSE(news.isWindowVisible());
}

TEST_F(NewsWindow, WithChecksOffShowingAlwaysFetches)
{
    Defaults::shared().setValue(KXNewsFeed::automaticChecksKey, false);
    news.userDefaultsDidChange();
    showWithItems();
    news.window()->hide();
    news.showWindow();
    EXPECT_TRUE(news.newsfeed().downloadActive());
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(sink.requests().size(), 2);
}

TEST_F(NewsWindow, WithChecksOnARecentCheckWithItemsIsNotRepeated)
{
    showWithItems();
    news.window()->hide();

    advanceClock(10min);
    news.showWindow();
    EXPECT_FALSE(news.newsfeed().downloadActive());
    EXPECT_EQ(sink.requests().size(), 1);
    news.window()->hide();

    // 10 + 21 = 31 minutes since the only fetch. The showing at 10 minutes did not count as a
    // check, or just 21 minutes would have passed here and nothing would be fetched.
    advanceClock(21min);
    news.showWindow();
    EXPECT_TRUE(news.newsfeed().downloadActive()) << "the last check is over 30 minutes old";
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(sink.requests().size(), 2);
}

TEST_F(NewsWindow, BrowsesTheItemsNewestFirstWithBackAndNext)
{
    showWithItems();
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(news.subjectLabel()->text(), u"Minutes in one click");
    EXPECT_TRUE(pageText().contains(u"Write the minutes as you go."));
    EXPECT_TRUE(pageText().contains(u"Dec 14, 2026")) << pageText().toStdString();
    EXPECT_FALSE(news.backButton()->isEnabled());
    EXPECT_TRUE(news.nextButton()->isEnabled());

    news.nextButton()->trigger();
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(news.subjectLabel()->text(), u"Agenda templates");
    EXPECT_TRUE(news.backButton()->isEnabled());
    EXPECT_TRUE(news.nextButton()->isEnabled());

    news.nextButton()->trigger();
    EXPECT_EQ(currentRow(), 2);
    EXPECT_FALSE(news.nextButton()->isEnabled());
    news.nextButton()->trigger();
    EXPECT_EQ(currentRow(), 2);

    news.backButton()->trigger();
    EXPECT_EQ(currentRow(), 1);
}

TEST_F(NewsWindow, AFailedDownloadShowsTheNoNewsPage)
{
    showWithItems();
    sink.setAnswer(WebSink::Answer().withStatus(404));
    news.newsfeed().performDownload();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(news.feedTable()->model()->rowCount(), 0);
    EXPECT_EQ(news.webView()->source(), KXNewsWindowController::noNewsPage);
    EXPECT_TRUE(pageText().contains(u"No News"));
    EXPECT_TRUE(news.subjectLabel()->text().isEmpty());
    EXPECT_FALSE(news.backButton()->isEnabled());
    EXPECT_FALSE(news.nextButton()->isEnabled());
}

// A screen reader reads the page through the view's text, which must not hold the marks with
// which the text document opens and closes a frame such as a table's.
TEST_F(NewsWindow, ThePagesReadWithoutInvisibleMarks)
{
    // Without a text interface the result is empty, and then the check for the page's words fails.
    // That is why each check for marks follows one for words: an empty text holds no marks either.
    const auto readText = [this] {
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(news.webView())->textInterface();
        return text ? text->text(0, text->characterCount()) : QString();
    };
    // QTextDocument puts U+FDD0 where a frame begins and U+FDD1 where it ends.
    const auto hasFrameMarks = [](const QString& text) {
        return text.contains(QChar(0xFDD0)) || text.contains(QChar(0xFDD1));
    };
    showWithItems();
    EXPECT_TRUE(readText().contains(u"Write the minutes as you go."_s));
    EXPECT_FALSE(hasFrameMarks(readText())) << "an item's page";

    sink.setAnswer(WebSink::Answer().withStatus(404));
    news.newsfeed().performDownload();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(readText().contains(u"No News"_s));
    EXPECT_FALSE(hasFrameMarks(readText())) << "the no-news page";
}

TEST_F(NewsWindow, OnlyWebLinksOpenAndThePageLoadsNoLocalFiles)
{
    QList<QUrl> opened;
    // The hook holds a reference to the local list, so it is taken out again before the test ends.
    kx::setOpenUrlHook([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    showWithItems();
    KXNewsPageView& page = *news.webView();
    // The signal is emitted by hand in place of a click. Of the https, file and javascript
    // addresses just the first may reach the hook.
    Q_EMIT page.anchorClicked(QUrl(u"https://example.org/news/3"_s));
    Q_EMIT page.anchorClicked(QUrl(u"file:///etc/passwd"_s));
    Q_EMIT page.anchorClicked(QUrl(u"javascript:alert(1)"_s));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://example.org/news/3"_s)});
    kx::setOpenUrlHook({});

    news.nextButton()->trigger();
    EXPECT_FALSE(page.toHtml().contains(u"file:///etc/passwd")) << "no link to a local file";

    QTemporaryDir folder;
    const QString picture = folder.filePath(u"local.png"_s);
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    page.setHtml(u"<img src=\"%1\">"_s.arg(QUrl::fromLocalFile(picture).toString()));
    // A resource can come back as raw bytes or as a decoded image, so both forms are checked to be
    // empty.
    const QVariant loaded =
        page.document()->resource(QTextDocument::ImageResource, QUrl::fromLocalFile(picture));
    EXPECT_TRUE(loaded.toByteArray().isEmpty());
    EXPECT_TRUE(loaded.value<QImage>().isNull());
    page.setSource(KXNewsWindowController::noNewsPage);
    EXPECT_FALSE(page.toPlainText().isEmpty()) << "bundled pages load";
}

TEST_F(NewsWindow, MarkupFromTheFeedShowsAsWrittenOrWithoutTablesAndImages)
{
    // Both texts are escaped once for the XML and reach the window as written here. The title is
    // plain text and keeps its tags as characters. The description is markup, so its i tag takes
    // effect, the page reads "Deep text" and the twelve unclosed tables go.
    const QString title = u"<b>Tom</b> & Jerry"_s;
    const QString description =
        u"<table><tr><td>"_s.repeated(12) + u"<img src=\"/dev/zero\">Deep <i>text</i>"_s;
    sink.setAnswer(WebSink::Answer().withBody(
        rssFeed({u"<item><title>%1</title><description>%2</description></item>"_s.arg(
            title.toHtmlEscaped(), description.toHtmlEscaped())})));
    news.showWindow();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(news.feedTable()->model()->rowCount(), 1);

    EXPECT_EQ(shownText(news.feedTable()->model()->index(0, 0).data(Qt::ToolTipRole).toString()),
              title);
    EXPECT_EQ(shownText(*news.subjectLabel()), title);
    EXPECT_TRUE(pageText().contains(u"Deep text"_s)) << pageText().toStdString();
    const QTextDocument& page = *news.webView()->document();
    // A table would be a child frame of the root frame.
    EXPECT_TRUE(page.rootFrame()->childFrames().isEmpty()) << "no tables";
    // An image sits in the text as a fragment with an image format, so each fragment of each block
    // is looked at.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            EXPECT_FALSE(fragment.fragment().charFormat().isImageFormat()) << "no images";
    }
}

TEST_F(NewsWindow, TheSidebarCollapsesAndExpandsToItsWidth)
{
    showWithItems();
    QListView& sidebar = *news.feedTable();
    const int width = sidebar.width();
    ASSERT_GT(width, 0);
    news.onToggleSidebarClicked();
    EXPECT_TRUE(news.isSidebarCollapsed());
    EXPECT_TRUE(QTest::qWaitFor([&sidebar] { return sidebar.isHidden(); }));

    news.onToggleSidebarClicked();
    EXPECT_FALSE(sidebar.isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&sidebar] { return sidebar.maximumWidth() == QWIDGETSIZE_MAX; }));
    // Compared after the maximum width is open again, since until then the animation still limits
    // the view.
    EXPECT_EQ(sidebar.width(), width);

    // Expanding again before the collapse ended keeps the sidebar. Its limit is still open
    // until the animations' first step, so wait for that before waiting for their end.
    news.onToggleSidebarClicked();
    news.onToggleSidebarClicked();
    EXPECT_TRUE(QTest::qWaitFor([&sidebar] { return sidebar.maximumWidth() != QWIDGETSIZE_MAX; }));
    EXPECT_TRUE(QTest::qWaitFor([&sidebar] { return sidebar.maximumWidth() == QWIDGETSIZE_MAX; }));
    EXPECT_FALSE(sidebar.isHidden());
}

TEST_F(NewsWindow, ClosingItWhileTheSidebarAnimatesIsSafe)
{
    // The first round closes the window during the collapse. The second waits until the sidebar is
    // hidden and toggles again, so it closes during the expansion.
    for (const bool collapse : {true, false}) {
        auto other = std::make_unique<KXNewsWindowController>();
        other->showWindow();
        if (!collapse) {
            other->onToggleSidebarClicked();
            ASSERT_TRUE(QTest::qWaitFor([&other] { return other->feedTable()->isHidden(); }));
        }
        other->onToggleSidebarClicked();
        other.reset();
        // Longer than the animation: its end must find the window gone and touch nothing.
        QTest::qWait(600);
    }
}

class NewNews : public WebServiceTest
{};

TEST_F(NewNews, ShowsTheNewsWindow)
{
    sink.setAnswer(WebSink::Answer().withBody(threeItems));
    WebServices services;
    KXNewsWindowController& news = services.news();
    // Downloads without a call of showWindow, so a window that appears was opened by the arrival
    // of new items.
    const auto download = [&news] {
        news.newsfeed().performDownload();
        return QTest::qWaitFor([&news] { return !news.newsfeed().downloadActive(); }, 15000);
    };
    ASSERT_TRUE(download());
    EXPECT_TRUE(news.isWindowVisible());
    EXPECT_EQ(news.feedTable()->model()->rowCount(), 3);
    EXPECT_EQ(sink.requests().size(), 1) << "showing the news just fetched fetches nothing";

    news.window()->hide();
    // The sink gives the same three items again, so none of them is new.
    ASSERT_TRUE(download());
    EXPECT_FALSE(news.isWindowVisible()) << "nothing new, nothing shown";
}

} // namespace
