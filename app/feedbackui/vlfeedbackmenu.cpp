/*
 * Builds one menu item per feedback kind at construction, each tagged with its kind number.
 * runFeedbackPanel remembers the button and pops the menu up; a triggered item then reaches
 * _runFeedbackPanel, which reads the kind back from the tag and opens the popover under the
 * remembered button.
 */
#include "app/feedbackui/vlfeedbackmenu.h"

#include "app/feedback/feedbackkind.h"
#include "app/feedbackui/vlfeedbackpopovercontroller.h"
#include "controls/kxmenu.h"
#include "controls/menubutton.h"
#include "kit/kximage.h"
#include "kit/strings.h"

using namespace Qt::Literals::StringLiterals;

VLFeedbackMenu::VLFeedbackMenu(VLTaskList& tasks, QObject* parent)
    : QObject(parent)
    , m_tasks(tasks)
    , m_feedbackMenu(std::make_unique<QMenu>())
{
    for (qint32 type = 0; type < feedback::typeCount; ++type) {
        const FeedbackKind& kind = *feedback::kind(type);
        QAction* item = kx::appendMenuItem(
            *m_feedbackMenu, Strings::text(u"LocalizeableStrings"_s, kind.menuTitleKey), {}, type,
            {}, QIcon(QPixmap::fromImage(kx::imageNamed(kind.smileyImage))));
        // The item is captured because triggered passes only a checked flag, not the action whose
        // tag is needed.
        connect(item, &QAction::triggered, this, [this, item] { _runFeedbackPanel(item); });
    }
}

VLFeedbackMenu::~VLFeedbackMenu() = default;

void VLFeedbackMenu::runFeedbackPanel(QWidget* button)
{
    if (!button)
        return;
    // Kept before the menu opens, since the choice arrives later and carries no button.
    m_currentFeedbackButton = button;
    if (VLFeedbackPopoverController* shown =
            VLFeedbackPopoverController::sharedFeedbackController();
        shown && shown->popoverVisible())
        shown->hidePopover();
    m_feedbackMenu->setActiveAction(nullptr);
    const QPoint position = button->mapToGlobal(QPoint(0, button->height() + 2));
    // A menu button keeps the menu below it, where screen readers look for it.
    if (auto* menuButton = qobject_cast<MenuButton*>(button))
        menuButton->popUpMenu(*m_feedbackMenu, position);
    else
        m_feedbackMenu->popup(position);
}

void VLFeedbackMenu::_runFeedbackPanel(QAction* item)
{
    // The button may have been destroyed while the menu was open; the choice then does nothing.
    if (m_currentFeedbackButton)
        VLFeedbackPopoverController::showForButton(m_currentFeedbackButton, kx::menuItemTag(*item),
                                                   m_tasks);
}
