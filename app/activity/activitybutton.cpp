#include "app/activity/activitybutton.h"

#include "app/activity/vlactivitylistpopovercontroller.h"
#include "app/tasks/vltasklist.h"
#include "controls/vlactivitybutton.h"

void runActivityPanel(VLTaskList& tasks, QWidget* button)
{
    VLActivityListPopoverController::sharedActivityListController(tasks)->showForButton(button);
}

void connectActivityButton(VLActivityButton* button, VLTaskList& tasks)
{
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, &tasks] { runActivityPanel(tasks, button); });
    const auto followTasks = [button, &tasks] {
        button->setAnimating(tasks.activitiesActive());
        button->setShowWarningIcon(tasks.activitiesHadErrors());
    };
    followTasks();
    QObject::connect(&tasks, &VLTaskList::activitiesChanged, button, followTasks);
}
