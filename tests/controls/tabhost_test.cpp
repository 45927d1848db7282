#include "controls/tabhost.h"

#include <QPointer>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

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

} // namespace
