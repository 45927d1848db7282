/*
 * Sets up the world that the meeting tests run in: a fixed clock, a project with two participants
 * and a renderer that writes placeholder PDFs. SetUp installs the clock and the renderer as
 * process-wide state, and TearDown takes both out again so that the next test starts clean. A test
 * makes a meeting with newMeeting, then fills it through invite and addAgenda, which link the new
 * records to the meeting they are given.
 */
#pragma once

#include "fakeproject.h"

#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingreportrenderer.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

// A wall-clock time on the GMT clock, as records store it.
inline QDateTime wallClock(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Writes a tiny PDF for every report, or fails when told to.
class FakeReportRenderer : public VLMeetingReportRenderer
{
public:
    bool fails = false;
    // Counts the files really written; mutable because writePdf is const.
    mutable int written = 0;

    QString documentTitle(Report report, const VLMeeting& meeting) const override
    {
        return meeting.name() + (report == Report::Invitation ? QStringLiteral(", Invitation")
                                                              : QStringLiteral(", Minutes"));
    }
    bool writePdf(Report, const VLMeeting&, const QString& path, KXError* error) const override
    {
        if (fails) {
            // A test that sets fails can recognise this refusal by the domain "FakeReport" and
            // code 7. Nothing is written and the count stays as it was.
            KXError::report(error, KXError(QStringLiteral("FakeReport"), 7));
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("%PDF-1.4\n%%EOF\n");
        ++written;
        return true;
    }
};

// A project with two participants, and meetings made in it.
class MeetingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pins "now" to 15 June 2026, 14:30, so results that depend on the time don't change from
        // run to run.
        kx::Clock::setNowProvider([] { return wallClock(2026, 6, 15, 14, 30); });
        for (quint64 uid : {1, 2}) {
            auto participant = std::make_shared<VLParticipant>();
            participant->setProject(&project);
            participant->setUid(uid);
            participant->setLastName(uid == 1 ? QStringLiteral("Berger") : QStringLiteral("Adler"));
            participant->setDisplayName(participant->lastName());
            project.participants.append(participant);
        }
        VLMeetingReportRenderer::setShared(&renderer);
    }
    void TearDown() override
    {
        // The renderer is a member of this fixture, so the shared pointer has to be cleared before
        // the fixture is destroyed.
        VLMeetingReportRenderer::setShared(nullptr);
        kx::Clock::setNowProvider({});
        // SetUp sets no time zone; this undoes one that a test may have set itself.
        kx::Clock::setSystemTimeZone(std::nullopt);
    }

    std::shared_ptr<VLMeeting> newMeeting(int state = VLMeeting::Active)
    {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&project);
        meeting->setUid(project.nextMeetingId());
        meeting->setState(state);
        meeting->setName(QStringLiteral("Review"));
        // Lies 18.5 hours after the pinned "now", so a new meeting is still to come.
        meeting->setStart(wallClock(2026, 6, 16, 9, 0));
        meeting->startDidChange();
        return meeting;
    }
    // Looks the participant up by uid in the project; SetUp provides 1 (Berger) and 2 (Adler).
    std::shared_ptr<VLMeetingParticipant> invite(VLMeeting& meeting, quint64 participantUid)
    {
        auto meetingParticipant = std::make_shared<VLMeetingParticipant>();
        meetingParticipant->setMeeting(&meeting);
        meetingParticipant->setParticipant(project.participantWithUID(participantUid));
        meeting.participants().append(meetingParticipant);
        return meetingParticipant;
    }
    // Agenda items of the given minutes, chained from the meeting's start.
    void addAgenda(VLMeeting& meeting, std::initializer_list<int> minutes)
    {
        for (int length : minutes) {
            auto item = std::make_shared<VLMeetingAgendaItem>();
            item->setMeeting(&meeting);
            item->setUid(meeting.nextAgendaItemId());
            // Durations are kept in seconds: 15 minutes become 900.0.
            item->setDuration(length * 60.0);
            meeting.agendaItems().append(item);
        }
        // newMeeting made this call while the agenda was empty, so it is repeated once the items
        // are in the list.
        meeting.startDidChange();
    }
    VLMeetingAgendaItem& item(VLMeeting& meeting, qsizetype index)
    {
        return *meeting.agendaItems().at(index);
    }

    FakeProject project;
    FakeReportRenderer renderer;
};
