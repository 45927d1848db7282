#pragma once

#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vlproject.h"
#include "model/vlmeeting.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>

#include <memory>

// The sample project's Plan workspace, shown.
class PlanWorkspaceTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(1);
    }

    VLPlanController& plan() const { return window.workspace<VLPlanController>(); }

    // The project's record of the name, whatever its state; null when there is none.
    std::shared_ptr<VLMeeting> recordNamed(const QString& name) const
    {
        for (const auto& [uid, record] : window.project().meetings()) {
            if (record->name() == name)
                return record;
        }
        return nullptr;
    }

    // Selects the meetings list's one row of that name; false when not exactly one row has it.
    bool selectMeetingRow(const QString& name) const
    {
        QAbstractItemModel* rows = plan().meetingsTable().model();
        const QModelIndexList found = rows->match(rows->index(0, 0), Qt::DisplayRole, name);
        if (found.size() != 1)
            return false;
        plan().meetingsTable().selectRow(found.first().row());
        return true;
    }

    // A move chosen from a section's context menu: the rows selected before, the row
    // right-clicked, the command's key in "VLPlanViewStrings" and the order of the rows after
    // it, as their rows before.
    struct ContextMove
    {
        const char* name;
        QList<int> selected;
        int clicked;
        const char* command;
        QList<int> order;
    };

    // Right-clicks the row of the table and clicks the item of the context menu that pops up;
    // false, the menu closed, when no menu shows or the item is missing or disabled.
    static bool chooseFromContextMenu(QAbstractItemView& table, int row, const QString& item)
    {
        const QPoint point = table.visualRect(table.model()->index(row, 0)).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, point,
                                table.viewport()->mapToGlobal(point));
        QApplication::sendEvent(table.viewport(), &click);
        QMenu* menu = waitForPopupMenu();
        if (!menu)
            return false;
        QAction* chosen = menuItem(*menu, item);
        if (!chosen || !chosen->isEnabled()) {
            menu->hide();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        // The right-clicked row counts until the chosen item has run.
        QCoreApplication::processEvents();
        return true;
    }
};
