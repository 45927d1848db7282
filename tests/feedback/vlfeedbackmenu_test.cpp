/*
 * Takes the feedback menu through one round: its items are compared with the localized strings, it
 * pops up under a button, one item opens the popover, and a second showing closes that popover.
 * The popover's controller is a shared object that outlives the call that made it, so it is
 * deleted by hand at the end. No message is sent, so no web service is needed.
 */
#include "app/feedback/feedbackkind.h"
#include "app/feedbackui/vlfeedbackmenu.h"
#include "app/feedbackui/vlfeedbackpopovercontroller.h"
#include "app/tasks/vltasklist.h"
#include "controls/kxmenu.h"
#include "kit/strings.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(FeedbackMenu, OffersTheThreeKindsBelowTheButtonAndOpensTheChosenOne)
{
    VLTaskList tasks;
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    auto* button = new QPushButton(u"Feedback"_s);
    (new QVBoxLayout(&window))->addWidget(button);
    window.show();

    VLFeedbackMenu menu(tasks);
    const QList<QAction*> items = menu.feedbackMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    const QStringList keys{u"TellUsWhatYouLike"_s, u"TellUsWhatCanBeBetter"_s, u"SupportRequest"_s};
    // One number is row, tag and feedback type at once, so triggering items[2] below has to open a
    // support request.
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(items[type]->text(), Strings::text(u"LocalizeableStrings"_s, keys[type]));
        EXPECT_EQ(kx::menuItemTag(*items[type]), type);
        EXPECT_FALSE(items[type]->icon().isNull());
    }

    menu.runFeedbackPanel(button);
    EXPECT_EQ(menu.currentFeedbackButton(), button);
    EXPECT_TRUE(menu.feedbackMenu()->isVisible());
    EXPECT_EQ(menu.feedbackMenu()->activeAction(), nullptr);
    EXPECT_EQ(menu.feedbackMenu()->pos(), button->mapToGlobal(QPoint(0, button->height() + 2)));

    // trigger() runs the action as a click would but leaves the menu open, hence hide().
    items[2]->trigger();
    menu.feedbackMenu()->hide();
    VLFeedbackPopoverController* controller =
        VLFeedbackPopoverController::sharedFeedbackController();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->popoverVisible());
    EXPECT_EQ(controller->type(), feedback::SupportRequest);
    controller->popover()->setAnimates(false);

    // The menu opened again closes the shown popover first.
    menu.runFeedbackPanel(button);
    EXPECT_FALSE(controller->popoverVisible());
    delete VLFeedbackPopoverController::sharedFeedbackController();
}

} // namespace
