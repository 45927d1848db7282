#pragma once

#include <functional>

class VLTaskList;

// Whether the application may quit while background tasks wait or run. It asks the user
// through the quit alert: wait (quit once no task waits or runs), abort the tasks and quit,
// or cancel (keep running). Failed tasks hold nothing up. Main thread.
class VLTaskQuitRule
{
public:
    // The answers of the quit alert.
    enum Answer { Wait = 1000, AbortTasks = 1001, Cancel = 1002 };
    // Shows the alert until the user answers.
    using Alert = std::function<int()>;

    VLTaskQuitRule(VLTaskList& tasks, Alert alert);

    void setAlert(Alert alert) { m_alert = std::move(alert); }
    // True when quitting may go on now. While the alert is shown, a further request waits
    // for its answer and gets false; the answer applies to the tasks of the moment it is
    // given.
    bool allowsQuit();

private:
    VLTaskList& m_tasks;
    Alert m_alert;
    bool m_alertShown = false;
};
