#pragma once

#include "workspaces/plan/vlplancontroller.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PlanRecordListModel;
class QAbstractButton;
class QToolButton;
class QWidget;
class RWDeleteKeyEnabledTableView;
class RWFilterField;
class RWFooterView;

// One of the Plan workspace's two lists, meetings or templates, which work alike; shared by
// the controller's files.
struct VLPlanController::List
{
    explicit List(bool meetings)
        : isMeetings(meetings)
    {}

    bool isMeetings;
    PlanRecordListModel* model = nullptr;
    RWDeleteKeyEnabledTableView* table = nullptr;
    RWFilterField* filterField = nullptr;
    QWidget* container = nullptr;
    RWFooterView* footer = nullptr;
    QAbstractButton* deleteButton = nullptr;
    QToolButton* optionsButton = nullptr;
    // The records the list would show without its search, sorted, and their names folded for
    // the search; its rows are those that match the search.
    QList<std::shared_ptr<VLMeeting>> all;
    QStringList foldedNames;
    QString searchString;
    // The first row of the last removal, which the next filtering selects before.
    std::optional<int> firstDeletedIndex;
    // The row a right click showed the context menu for, until its chosen item ran.
    int clickedRow = -1;
    // Set while the list itself changes the selection.
    bool selectionMuted = false;
};
