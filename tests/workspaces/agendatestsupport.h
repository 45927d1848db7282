/*
 * Prepares the Plan workspace for tests of a meeting's agenda table and gives them short ways to
 * read it. SetUp() adds a last item through the document, selects the meeting's row and checks
 * that the agenda controller follows the selection, so what the accessors read belongs to that
 * meeting. The meeting is looked up before anything else is built, because at() takes its day from
 * it.
 */
#pragma once

#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "model/vlmeetingagendaitem.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/plan/agendatablemodel.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"

#include <QTimeZone>

// The Plan workspace showing the planned meeting, whose agenda runs "Figures so far" 10:00 to
// 10:30, "Sponsors" to 11:00 and "Wrap-up" to 11:15; no undo steps yet.
class AgendaWorkspaceTest : public PlanWorkspaceTest
{
protected:
    void SetUp() override
    {
        PlanWorkspaceTest::SetUp();
        meeting = recordNamed(SampleProject::plannedMeeting);
        ASSERT_TRUE(meeting);
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setUid(meeting->nextAgendaItemId());
        item->setMeeting(meeting.get());
        item->setTitle(QStringLiteral("Wrap-up"));
        item->setStart(at(11, 0));
        item->setFinish(at(11, 15));
        // Seconds: 15 * 60 = 900, which agrees with the start at 11:00 and the finish at 11:15 set
        // above; the three are set separately and must be changed together.
        item->setDuration(15 * 60);
        window.document().meetingAddMeetingAgendaItem(meeting, item);
        const auto rows = plan().meetingsTable().model()->match(
            plan().meetingsTable().model()->index(0, 0), Qt::DisplayRole,
            SampleProject::plannedMeeting);
        // match() stops at the first hit unless told otherwise, so the size is 0 or 1, and first()
        // below needs the 1.
        ASSERT_EQ(rows.size(), 1);
        plan().meetingsTable().selectRow(rows.first().row());
        ASSERT_EQ(agenda().currentMeeting(), meeting);
        window.document().undoManager().removeAllActions();
    }

public:
    VLMeetingAgendaViewController& agenda() const { return plan().agendaController(); }
    AgendaTableModel& model() const { return agenda().model(); }
    DVUndoManager& undo() const { return window.document().undoManager(); }

    // The meeting's day at the time.
    QDateTime at(int hour, int minute, int days = 0) const
    {
        // Needs meeting to be set. The offset counts calendar days from the meeting's start, so
        // at(9, 30, 1) is 09:30 UTC on the day after.
        return QDateTime(meeting->start().date().addDays(days), QTime(hour, minute),
                         QTimeZone::utc());
    }
    QStringList titles() const
    {
        QStringList rows;
        for (int row = 0; row < model().rowCount(); ++row)
            rows << model().index(row, AgendaTableModel::Title).data().toString();
        return rows;
    }
    // "title start-finish" of every row, as the table shows them.
    QStringList rowsWithTimes() const
    {
        QStringList rows;
        for (int row = 0; row < model().rowCount(); ++row) {
            const auto item = model().itemAt(row);
            rows << item->title() + u' ' + item->start().toString(QStringLiteral("HH:mm")) +
                        u'-' + item->finish().toString(QStringLiteral("HH:mm"));
        }
        return rows;
    }

    std::shared_ptr<VLMeeting> meeting;
};
