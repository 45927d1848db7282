/*
 * Opens the Perform workspace with all entries listed and gives tests short ways to its
 * controller, document, rows and selection. Set-up goes in a fixed order: the base window, the
 * workspace, the click on the list of all entries, then one round of events. The helpers ask the
 * window anew on each call and keep no state of their own.
 */
#pragma once

#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "tests/support/accessibletext.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlperformcontroller.h"

#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "workspaces/perform/vlfilterslistmodel.h"

#include <QCoreApplication>
#include <QTest>

// The Perform workspace shown on the sample, listing all its entries in uid order, each user
// action its own undo step.
class PerformCommandsTest : public WorkspaceTest
{
protected:
    static constexpr int performTab = 2;

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(performTab);
        // Needs the workspace shown first, because it clicks at the place where the filter's row
        // is laid out.
        listAll();
        nextEvent();
    }

    static QString performText(const QString& key)
    {
        return Strings::text(QStringLiteral("VLPerformViewStrings"), key);
    }
    // Handles the events already pending and returns; it does not wait for later ones.
    static void nextEvent() { QCoreApplication::processEvents(); }

    VLPerformController& perform() const { return window.workspace<VLPerformController>(); }
    VLDocument& document() const { return window.document(); }
    DVUndoManager& undoManager() const { return document().undoManager(); }
    const VLEntriesListModel& model() const { return perform().entriesModel(); }
    QStringList rows() const { return rowTexts(perform().entriesTable()); }

    // Chooses the smart list of all entries, as a click on its row does.
    void listAll()
    {
        const QList<VLTableDataItem>& lists = perform().filtersModel().rows();
        for (qsizetype row = 0; row < lists.size(); ++row) {
            if (lists[row].title == performText(QStringLiteral("SmartListAll"))) {
                QAbstractItemView& table = perform().filtersTable();
                QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                                  table.visualRect(table.model()->index(int(row), 0)).center());
            }
        }
        // Confirms that a row with the title was there and that the click chose it. A failure
        // leaves listAll() alone, so SetUp() goes on, but googletest then skips the test body.
        ASSERT_EQ(perform().currentFilter()->title(), performText(QStringLiteral("SmartListAll")));
        perform().reloadEntries();
    }
    // Searches the whole project, so an entry is found even when the current list leaves it out.
    // Of several with the same title the first in the container's order is returned, and null when
    // there is none.
    std::shared_ptr<VLMeetingEntry> entry(const QString& title) const
    {
        for (const auto& [uid, shown] : window.project().entries()) {
            if (shown->title() == title)
                return shown;
        }
        return nullptr;
    }
    std::shared_ptr<VLMeeting> meeting(const QString& name) const
    {
        for (const auto& [uid, shown] : window.project().meetings()) {
            if (shown->name() == name)
                return shown;
        }
        return nullptr;
    }
    qint64 rowOf(const QString& title) const
    {
        const auto shown = entry(title);
        return shown ? model().rowOfEntry(shown.get()) : -1;
    }
    // Reads the selection from the controller's view state and not from the table, so it shows
    // what the controller recorded. With nothing stored under the key the list is empty.
    QList<qint64> selectedRows() const
    {
        return perform()
            .viewState()
            .value(VLPerformController::entriesSelectionKey)
            .value<QList<qint64>>();
    }
};
