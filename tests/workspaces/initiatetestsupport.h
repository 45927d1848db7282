/*
 * Lets tests drive the participants list by its titles: titles() flattens the rows to strings,
 * row() finds a title's index among them, and selectRows() takes such indexes to the table. The
 * sort order is a shared default, so it is set to 0 both before and after each test.
 */
#pragma once

#include "document/vldocument.h"
#include "kit/defaults.h"
#include "model/vlparticipant.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QStringList>

// The Initiate workspace shown on the sample, listing all participants by last name.
class ParticipantsPageFixture : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Set before the workspace is shown, so that the list is first shown with this order.
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 0);
        window.showWorkspace(0);
        nextEvent();
    }
    void TearDown() override
    {
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 0);
        WorkspaceTest::TearDown();
    }

    static void nextEvent() { QCoreApplication::processEvents(); }
    VLParticipantsViewController& page() const
    {
        return window.workspace<VLPrefsController>().participantsController();
    }
    VLDocument& document() const { return window.document(); }
    DVUndoManager& undoManager() const { return document().undoManager(); }

    // The list's rows, letter rows as "[X]".
    QStringList titles() const
    {
        using namespace Qt::Literals::StringLiterals;
        QStringList titles;
        for (const VLTableDataItem& row : page().participantRows())
            titles << (row.isGroup ? u"[%1]"_s.arg(row.title) : row.title);
        return titles;
    }
    // Answers -1 for a title that is not listed; a letter row is found as "[X]".
    int row(const QString& title) const { return int(titles().indexOf(title)); }
    void selectRows(const QList<int>& rows) const
    {
        // Gathered first and applied in one call, so ClearAndSelect drops the old selection once
        // and not the rows just added.
        QItemSelection selection;
        for (int row : rows) {
            const QModelIndex index = page().participantsTable().model()->index(row, 0);
            selection.select(index, index);
        }
        page().participantsTable().selectionModel()->select(
            selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};
