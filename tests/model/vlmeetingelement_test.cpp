/*
 * Tests reading and writing the Meeting element. Written meetings are read back into a second
 * object and compared as text, and hand-written elements show how missing, duplicate and outdated
 * values are handled on reading. What a stored value means can depend on the project's
 * fileSaveVersion as well as on the element's own Version, so tests of older forms set the first
 * before they read. The project supplies the participants and meeting types that UIDs in the XML
 * refer to.
 */
#include "entryfixture.h"

#include "model/vlmeetingminutesitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingtype.h"

using namespace Qt::Literals::StringLiterals;

class VLMeetingElementTest : public EntryTest
{
protected:
    // The project is set before parsing because references are looked up through it. A parse
    // failure is recorded without stopping the test, and the meeting is returned as far as it was
    // read.
    std::shared_ptr<VLMeeting> read(const QByteArray& xml)
    {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&project);
        EXPECT_TRUE(parseRecord(xml, *meeting, &project));
        return meeting;
    }
    std::shared_ptr<VLMeeting> roundTrip(const VLMeeting& meeting)
    {
        auto copy = read(meeting.xmlData());
        // Reading a meeting with agenda items leaves the counter one higher than it was stored, so
        // it is put back before the texts are compared. The copy must end up unchanged, or merely
        // opening a document would mark it for saving.
        EXPECT_EQ(copy->lastAgendaItemId(),
                  meeting.lastAgendaItemId() + (meeting.agendaItems().isEmpty() ? 0 : 1));
        copy->setLastAgendaItemId(meeting.lastAgendaItemId());
        EXPECT_EQ(copy->xmlString(), meeting.xmlString());
        EXPECT_FALSE(copy->changed());
        return copy;
    }
    // A meeting with every value, child record and an invitation document.
    std::shared_ptr<VLMeeting> fullMeeting(int state)
    {
        // The type is added once per project, so a second meeting made by the same test shares it.
        if (project.meetingTypes.isEmpty()) {
            auto type = std::make_shared<VLMeetingType>();
            type->setUid(3);
            type->setName(u"Weekly"_s);
            project.meetingTypes.append(type);
        }
        auto meeting = addMeeting(state);
        meeting->setMeetingType(project.meetingTypes.at(0));
        meeting->setLocation(u"Room <1>\nsecond floor"_s);
        meeting->setAgendaNotes(u"notes"_s);
        meeting->setIcalCalendarIdentifier(u"event-1"_s);
        meeting->setInvitationDate(wallClock(2026, 6, 10, 8, 0));
        meeting->setInvitationChangeCount(4);
        meeting->setMeetingMinutesChangeCount(6);
        invite(*meeting, 1);
        invite(*meeting, 2);
        // Reading sorts the participants.
        meeting->sortParticipants();
        auto objective = std::make_shared<VLMeetingObjective>();
        objective->setMeeting(meeting.get());
        objective->setTitle(u"Decide"_s);
        meeting->objectives().append(objective);
        addAgenda(*meeting, {15, 30});
        item(*meeting, 1).setResponsible(project.participantWithUID(1));
        auto invitation = attachFile(*meeting, meeting->attachments(), u"Invitation.pdf"_s);
        invitation->setType(VLAttachmentItem::InvitationPdf);
        meeting->setLastInvitation(invitation);
        return meeting;
    }
};

TEST_F(VLMeetingElementTest, MeetingAndTemplateRoundTrip)
{
    for (const int state : {VLMeeting::Active, VLMeeting::Template}) {
        auto meeting = fullMeeting(state);
        const auto copy = roundTrip(*meeting);
        EXPECT_EQ(copy->meetingType(), meeting->meetingType());
        EXPECT_EQ(copy->participants().size(), 2);
        EXPECT_EQ(copy->agendaItems().at(1)->uid(), meeting->agendaItems().at(1)->uid());
        // The last invitation must be the very object in the copy's attachment list, not a second
        // one read beside it. The meeting type, by contrast, is shared through the project, so
        // both meetings point to the same one.
        EXPECT_EQ(copy->lastInvitation(), copy->attachments().at(0));
        EXPECT_EQ(copy->location(), meeting->location());
    }
}

TEST_F(VLMeetingElementTest, ArchivedMeetingRoundTripKeepsSnapshotsAndArchivedEntries)
{
    auto meeting = fullMeeting(VLMeeting::Active);
    auto entry = addEntry(meeting.get(), &item(*meeting, 1));
    entry->setTitle(u"Budget"_s);
    entry->setResponsible(project.participantWithUID(2));
    meeting->makeArchive();
    ASSERT_EQ(meeting->archivedParticipants().size(), 2u);

    const QString xml = meeting->xmlString();
    EXPECT_TRUE(xml.contains(u"\r\n  <Participant>\r\n"_s));
    EXPECT_TRUE(xml.contains(u"<AgendaItem>%1</AgendaItem>"_s.arg(item(*meeting, 1).uid())));
    const auto copy = roundTrip(*meeting);
    ASSERT_EQ(copy->entries().size(), 1);
    const auto archivedEntry = copy->entries().at(0);
    EXPECT_TRUE(archivedEntry->archived());
    EXPECT_EQ(archivedEntry->meetingLinkWithMeeting(copy.get())->agendaItem(),
              copy->agendaItems().at(1).get());
    EXPECT_EQ(copy->archivedParticipants().size(), 2u);
    // The snapshots are keyed by UID, and the participants of an archived meeting must point at
    // them rather than at the project's live participants.
    EXPECT_EQ(copy->participants().at(0)->participant(),
              copy->archivedParticipants().at(copy->participants().at(0)->participant()->uid()));
}

TEST_F(VLMeetingElementTest, ResponsiblesResolveThroughTheMeetingOnlyWhenArchived)
{
    const QByteArray agenda = "<AgendaItem><UID>0</UID><Responsible>1</Responsible></AgendaItem>";
    const auto live = read("<Meeting><State>1</State>" + agenda + "</Meeting>");
    ASSERT_EQ(live->agendaItems().size(), 1);
    EXPECT_EQ(live->agendaItems()[0]->responsible(), project.participantWithUID(1));
    EXPECT_TRUE(live->archivedParticipants().empty());

    // A file that kept no snapshot: the archive takes a copy of the project's participant.
    const auto archived =
        read("<Meeting><State>2</State>" + agenda +
             "<MeetingEntry><UID>5</UID><Responsible>1</Responsible></MeetingEntry></Meeting>");
    ASSERT_EQ(archived->agendaItems().size(), 1);
    ASSERT_EQ(archived->entries().size(), 1);
    // The agenda item and the entry both name participant 1. They must share one snapshot instead
    // of getting a copy each.
    const auto snapshot = archived->participantWithUID(1);
    ASSERT_TRUE(snapshot);
    EXPECT_NE(snapshot, project.participantWithUID(1));
    EXPECT_EQ(snapshot->displayName(), u"Berger"_s);
    EXPECT_EQ(archived->agendaItems()[0]->responsible(), snapshot);
    EXPECT_EQ(archived->entries()[0]->responsible(), snapshot);
}

TEST_F(VLMeetingElementTest, StoredStateMeansWhatTheSaveVersionMeant)
{
    struct Case
    {
        quint64 saveVersion;
        int stored;
        int state;
    };
    // The first column is the project's save version, not the meeting's. A stored 3 means state 2
    // in version 14, state 1 in version 15 and state 3 in version 17; the negative values become
    // 1. Up to version 14 the raw number is kept in pre15State as well.
    const Case cases[] = {
        {14, 0, 0}, {14, 2, 1},  {14, -1, 1}, {14, 3, 2}, {15, 0, 0},
        {15, 3, 1}, {16, -2, 1}, {15, 4, 2},  {17, 3, 3}, {30, 2, 2},
    };
    for (const Case& c : cases) {
        project.fileSaveVersion = c.saveVersion;
        const auto meeting = read(
            u"<Meeting><State>%1</State><Version>18</Version></Meeting>"_s.arg(c.stored).toUtf8());
        EXPECT_EQ(meeting->state(), c.state) << c.saveVersion << " " << c.stored;
        EXPECT_EQ(meeting->pre15State(), c.saveVersion <= 14 ? c.stored : 0);
    }
}

TEST_F(VLMeetingElementTest, ElementWithoutVersionRenumbersTheAgendaWithoutCountingAnEdit)
{
    const auto meeting = read("<Meeting><LastAgendaItemId>13</LastAgendaItemId>"
                              "<AgendaItem><UID>7</UID></AgendaItem>"
                              "<AgendaItem><UID>9</UID></AgendaItem>"
                              "<AgendaItem><UID>12</UID></AgendaItem></Meeting>");
    // The stored UIDs 7, 9 and 12 and the stored counter 13 are dropped: the three items take 0 to
    // 2, the next number is 3, and reading steps once more to 4.
    ASSERT_EQ(meeting->agendaItems().size(), 3);
    for (quint64 index = 0; index < 3; ++index)
        EXPECT_EQ(meeting->agendaItems().at(qsizetype(index))->uid(), index);
    EXPECT_EQ(meeting->lastAgendaItemId(), 4u);
    // Written with the next save; reading alone leaves the document unedited.
    EXPECT_TRUE(meeting->changed());
    EXPECT_EQ(project.doneChanges, 0);
}

TEST_F(VLMeetingElementTest, DuplicateAgendaUidTakesTheNextFreeOne)
{
    // The first item keeps 3, the second takes 4, and the third keeps 1 since it collides with
    // nothing. The counter goes past 4 to 5 and then one further to 6.
    const auto meeting = read("<Meeting><Version>18</Version><LastAgendaItemId>3</LastAgendaItemId>"
                              "<AgendaItem><UID>3</UID></AgendaItem>"
                              "<AgendaItem><UID>3</UID></AgendaItem>"
                              "<AgendaItem><UID>1</UID></AgendaItem></Meeting>");
    ASSERT_EQ(meeting->agendaItems().size(), 3);
    EXPECT_EQ(meeting->agendaItems().at(0)->uid(), 3u);
    EXPECT_EQ(meeting->agendaItems().at(1)->uid(), 4u);
    EXPECT_EQ(meeting->agendaItems().at(2)->uid(), 1u);
    EXPECT_EQ(meeting->lastAgendaItemId(), 6u);
    EXPECT_EQ(project.doneChanges, 0);
}

TEST_F(VLMeetingElementTest, OlderSaveVersionsNumberAgendaItemsAsTheyCome)
{
    project.fileSaveVersion = 18;
    // The stored UIDs 3 and 0 are ignored for this save version, even though the element's Version
    // is 18. Numbering starts at the stored counter 5, gives 5 and 6, and leaves the counter at 8.
    const auto meeting = read("<Meeting><Version>18</Version><LastAgendaItemId>5</LastAgendaItemId>"
                              "<AgendaItem><UID>3</UID></AgendaItem>"
                              "<AgendaItem><UID>0</UID></AgendaItem></Meeting>");
    EXPECT_EQ(meeting->agendaItems().at(0)->uid(), 5u);
    EXPECT_EQ(meeting->agendaItems().at(1)->uid(), 6u);
    EXPECT_EQ(meeting->lastAgendaItemId(), 8u);
}

TEST_F(VLMeetingElementTest, MissingTimesDefaultToTodayAtEightAndOldDatesAreShifted)
{
    auto meeting = read("<Meeting><Version>18</Version><Name>Kick-off</Name></Meeting>");
    EXPECT_EQ(meeting->start(), wallClock(2026, 6, 15, 8, 0));
    EXPECT_EQ(meeting->finish(), meeting->start());
    // The display name is made before the start is filled in.
    EXPECT_EQ(meeting->displayName(), u"Kick-off"_s);

    project.fileSaveVersion = 17;
    // Dates of save version 17 are shifted by the zone's offset, here minus one hour, so 10:00
    // becomes 09:00. The missing finish takes the start after the shift; shifting it again would
    // give 08:00.
    kx::Clock::setSystemTimeZone(QTimeZone(-3600));
    meeting = read("<Meeting><Version>18</Version><Start>2026-06-15T10:00:00</Start>"
                   "<MinutedDate>2026-06-16T10:00:00</MinutedDate></Meeting>");
    EXPECT_EQ(meeting->start(), wallClock(2026, 6, 15, 9, 0));
    EXPECT_EQ(meeting->finish(), wallClock(2026, 6, 15, 9, 0));
    EXPECT_EQ(meeting->minutedDate(), wallClock(2026, 6, 16, 9, 0));
    EXPECT_TRUE(meeting->changed());
}

TEST_F(VLMeetingElementTest, OlderChildFormsAreReadAsTheirRecords)
{
    project.fileSaveVersion = 14;
    // Type 77 isn't in the project, so its number is kept without a type object. Participant 99 is
    // unknown too and is dropped, leaving one. The minutes record is tied to the meeting that
    // reads it.
    const auto meeting = read("<Meeting><Version>18</Version><Type>77</Type>"
                              "<Participant><UID>2</UID></Participant>"
                              "<Participant><UID>99</UID></Participant>"
                              "<MeetingMinute><FileName>m.pdf</FileName></MeetingMinute>"
                              "</Meeting>");
    EXPECT_EQ(meeting->meetingTypeUid(), 77);
    EXPECT_EQ(meeting->meetingType(), nullptr);
    ASSERT_EQ(meeting->participants().size(), 1);
    EXPECT_EQ(meeting->participants().at(0)->participant(), project.participantWithUID(2));
    ASSERT_EQ(meeting->meetingMinutes().size(), 1);
    EXPECT_EQ(meeting->meetingMinutes().at(0)->fileName(), u"m.pdf"_s);
    EXPECT_EQ(meeting->meetingMinutes().at(0)->meeting(), meeting.get());
}

TEST_F(VLMeetingElementTest, OnlyExistingLinkedLegacyFilesBecomeAttachments)
{
    // The file has to exist on disk, because the reader checks it. The four records are an
    // existing file, a missing path, a bare name and a folder; just the first becomes an
    // attachment.
    const QString linked = writeFile(u"agenda.doc"_s);
    const auto meeting =
        read(u"<Meeting><Version>18</Version>"
             "<Attachment><UID>1</UID><Title>Agenda</Title><File>%1</File>"
             "</Attachment>"
             "<Attachment><UID>2</UID><Title>Gone</Title>"
             "<File>/no/such/file.doc</File></Attachment>"
             "<Attachment><UID>3</UID><Title>Kept</Title>"
             "<File>kept.doc</File></Attachment>"
             "<Attachment><UID>4</UID><Title>Folder</Title><File>%2</File>"
             "</Attachment></Meeting>"_s.arg(linked, QFileInfo(linked).absolutePath())
                 .toUtf8());
    ASSERT_EQ(meeting->attachments().size(), 1);
    const auto attachment = meeting->attachments().at(0);
    // The stored title has no extension, so it takes the one of the linked file.
    EXPECT_EQ(attachment->title(), u"Agenda.doc"_s);
    EXPECT_EQ(attachment->type(), VLAttachmentItem::UserFile);
    EXPECT_TRUE(attachment->ensureFile());
    EXPECT_EQ(project.registeredAttachments, QList<std::shared_ptr<VLAttachmentItem>>{attachment});
}
