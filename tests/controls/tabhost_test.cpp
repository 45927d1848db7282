#include "controls/tabhost.h"

#include <QEvent>
#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Runs the function as the watched widget hides.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(std::function<void()> hidden)
        : m_hidden(std::move(hidden))
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_hidden();
        return false;
    }

private:
    std::function<void()> m_hidden;
};

// Pages filled in later take their tab in place of the empty page, whether or not it shows.
TEST(TabHost, APageSetLaterTakesItsTabAndKeepsTheSelection)
{
    TabHost host;
    host.resize(200, 100);
    host.show();
    host.addPage(nullptr);
    host.addPage(nullptr);
    host.addPage(nullptr);
    ASSERT_TRUE(host.selectTab(1));
    const auto* pages = host.findChild<QStackedWidget*>();
    const QPointer<QWidget> empty = pages->widget(1);

    for (const int index : {1, 2}) {
        SCOPED_TRACE(index);
        auto* page = new QWidget;
        host.setPage(index, page);
        EXPECT_EQ(host.count(), 3);
        EXPECT_EQ(host.selectedIndex(), 1);
        EXPECT_EQ(pages->widget(index), page);
        EXPECT_EQ(page->isVisible(), index == 1);
    }
    EXPECT_FALSE(empty) << "the host's own empty page goes";

    // A page of another owner only leaves; its owner deletes it.
    const QPointer<QWidget> owned = pages->widget(1);
    host.setPage(1, nullptr);
    ASSERT_TRUE(owned);
    EXPECT_EQ(pages->indexOf(owned), -1);
    EXPECT_EQ(host.selectedIndex(), 1);
    delete owned;
    EXPECT_EQ(host.count(), 3);
}

// What the hiding of a shown page sets off, such as a cursor change of the window, finds the
// tab that is selected, not the index the stack gives the page once another is inserted before
// it.
TEST(TabHost, APageHidingAsAnotherTakesItsTabSeesItsTabSelected)
{
    for (const int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        TabHost host;
        host.resize(200, 100);
        host.show();
        for (int index = 0; index < 3; ++index)
            host.addPage(new QWidget);
        ASSERT_TRUE(host.selectTab(selected));
        QWidget* shown = host.findChild<QStackedWidget*>()->widget(selected);
        QList<int> seen;
        HideWatcher watcher([&] { seen << host.selectedIndex(); });
        shown->installEventFilter(&watcher);

        host.setPage(selected, nullptr);
        EXPECT_EQ(seen, QList<int>{selected});
        EXPECT_EQ(host.selectedIndex(), selected);
        delete shown;
    }
}

} // namespace
