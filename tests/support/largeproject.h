/*
 * Fills a project in memory: participants first, then meetings, then entries. Each object is tied
 * to its owner, takes its uid from that owner's counter and only then goes into the owner's
 * collection. Names and titles are built from the loop indices, so the same sizes give the same
 * texts on each run. Nothing here saves the project.
 */
#pragma once

#include "document/vlproject.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"

#include <memory>

// How many records of each kind addLargeProjectContent() makes.
struct LargeProjectSize
{
    // A count of zero or less makes none of its kind, as its loop never runs. The defaults give
    // 500 * 15 = 7500 agenda items and 5000 * 10 = 50000 logged changes.
    int participants = 300;
    int meetings = 500;
    int agendaItemsPerMeeting = 15;
    int entries = 5000;
    int changesPerEntry = 10;
};

// Adds generated participants, active meetings with their agendas and entries with change
// logs to the project, for benchmarks and tests that need a project of some size.
inline void addLargeProjectContent(VLProject& project, const LargeProjectSize& size = {})
{
    using namespace Qt::Literals::StringLiterals;
    for (int index = 0; index < size.participants; ++index) {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(&project);
        participant->setUid(project.nextParticipantId());
        participant->setFirstName(u"First %1"_s.arg(index));
        participant->setLastName(u"Last name"_s);
        project.insertParticipant(participant);
    }
    for (int index = 0; index < size.meetings; ++index) {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&project);
        meeting->setUid(project.nextMeetingId());
        meeting->setState(VLMeeting::Active);
        meeting->setName(u"Meeting %1"_s.arg(index));
        for (int item = 0; item < size.agendaItemsPerMeeting; ++item) {
            auto agendaItem = std::make_shared<VLMeetingAgendaItem>();
            // The item gets a plain pointer; the shared pointer stored in the project below keeps
            // the meeting alive.
            agendaItem->setMeeting(meeting.get());
            agendaItem->setUid(meeting->nextAgendaItemId());
            agendaItem->setTitle(u"Agenda item %1 of the meeting"_s.arg(item));
            meeting->agendaItems().append(agendaItem);
        }
        project.meetings()[meeting->uid()] = meeting;
    }
    for (int index = 0; index < size.entries; ++index) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project);
        entry->setUid(project.nextEntryId());
        entry->setTitle(u"Entry %1 with a title of some length"_s.arg(index));
        // By default the logged values run from "Title 0" to "Title 9".
        for (int change = 0; change < size.changesPerEntry; ++change)
            entry->addChangeLogEntry(u"title"_s, u"Title %1"_s.arg(change));
        project.entries()[entry->uid()] = entry;
    }
}
