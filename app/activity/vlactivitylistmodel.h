#pragma once

#include "kit/notificationcenter.h"

#include <QAbstractListModel>

#include <memory>

class VLTask;
class VLTaskList;

// The rows of the activity list: one per task of the list, in its order, kept in step with
// the list's additions and removals and with every task's state and progress.
class VLActivityListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Qt::DecorationRole gives the image, Qt::DisplayRole the title,
    // Qt::AccessibleDescriptionRole the whole status.
    enum Role { StatusRole = Qt::UserRole + 1, ProgressRole, StateRole, LastErrorRole, ButtonRole };
    // What a row's button does.
    enum RowButton { CancelButton, RestartButton };

    explicit VLActivityListModel(VLTaskList& tasks, QObject* parent = nullptr);
    ~VLActivityListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // While the alternate state is on, failed rows offer cancel in place of restart.
    bool alternateState() const { return m_alternateState; }
    void setAlternateState(bool alternate);
    // The row's button: cancels its task, or runs a failed one again at once.
    void clickButton(int row);
    // Runs the row's task again at once when it failed; nothing otherwise.
    void restartFailedRow(int row);

private:
    RowButton buttonFor(const VLTask& task) const;
    void taskDidChange(const VLTask* task);

    VLTaskList& m_tasks;
    QList<std::shared_ptr<VLTask>> m_rows;
    bool m_alternateState = false;
    ObserverToken m_stateToken;
    ObserverToken m_progressToken;
};
