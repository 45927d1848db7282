/*
 * Opens the one shared activity list at the button, making it if needed.
 */
#include "app/activity/activitybutton.h"

#include "app/activity/vlactivitylistpopovercontroller.h"

void runActivityPanel(VLTaskList& tasks, QWidget* button)
{
    VLActivityListPopoverController::sharedActivityListController(tasks)->showForButton(button);
}
