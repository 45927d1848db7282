/*
 * Mirrors the task list in rows of its own and answers views from the tasks themselves. Additions
 * and removals come as signals and change the rows; state and progress come as notifications and
 * become dataChanged. Clicks go back to the task or the task list, and their effect returns by the
 * same two ways.
 */
#include "app/activity/vlactivitylistmodel.h"

#include "app/tasks/vltasklist.h"

VLActivityListModel::VLActivityListModel(VLTaskList& tasks, QObject* parent)
    : QAbstractListModel(parent)
    , m_tasks(tasks)
    , m_rows(tasks.tasks())
{
    connect(&tasks, &VLTaskList::didAddTaskAtRow, this, [this, &tasks](int row) {
        beginInsertRows({}, row, row);
        // The task must already be in the task list when the signal comes, as it is read back from
        // there.
        m_rows.insert(row, tasks.tasks().at(row));
        endInsertRows();
    });
    connect(&tasks, &VLTaskList::didRemoveTaskAtRows, this, [this](int first, int last) {
        beginRemoveRows({}, first, last);
        // Both ends count: first 2 and last 4 remove three rows.
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    });
    const auto observe = [this](const QString& name) {
        return NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const Notification& notification) {
                taskDidChange(static_cast<const VLTask*>(notification.object));
            });
    };
    m_stateToken = observe(VLTaskStateDidChange);
    m_progressToken = observe(VLTaskProgressDidChange);
}

VLActivityListModel::~VLActivityListModel() = default;

int VLActivityListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant VLActivityListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VLTask& task = *m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return task.title();
    case Qt::DecorationRole:
        return task.image();
    case StatusRole:
    case Qt::AccessibleDescriptionRole:
        return task.statusString();
    case ProgressRole:
        return task.progress();
    case StateRole:
        return task.state();
    case LastErrorRole:
        return task.lastError();
    case ButtonRole:
        return buttonFor(task);
    default:
        return {};
    }
}

VLActivityListModel::RowButton VLActivityListModel::buttonFor(const VLTask& task) const
{
    // A failed task offers restart until the alternate state is on; in any other state the button
    // cancels.
    return task.state() == VLTask::Error && !m_alternateState ? RestartButton : CancelButton;
}

void VLActivityListModel::setAlternateState(bool alternate)
{
    if (alternate == m_alternateState)
        return;
    m_alternateState = alternate;
    // An empty list has no last row to name, as 0 - 1 gives no valid index.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {ButtonRole});
}

void VLActivityListModel::clickButton(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The task may leave the list while it is told.
    const std::shared_ptr<VLTask> task = m_rows.at(row);
    if (buttonFor(*task) == RestartButton)
        m_tasks.restartTask(task);
    else
        task->cancelTask();
}

void VLActivityListModel::restartFailedRow(int row)
{
    // Unlike clickButton(), this ignores the alternate state, so it never cancels.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row)->state() != VLTask::Error)
        return;
    // The task may leave the list while it is told.
    const std::shared_ptr<VLTask> task = m_rows.at(row);
    m_tasks.restartTask(task);
}

void VLActivityListModel::taskDidChange(const VLTask* task)
{
    // Pointers are compared and the sender isn't read, so news of a task outside the rows does
    // nothing.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).get() == task)
            Q_EMIT dataChanged(index(row), index(row));
    }
}
