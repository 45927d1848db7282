/*
 * Tests the link that ties an entry to a meeting and, if wanted, to one of its agenda items. The
 * XML holds uids, which are turned back into objects through the project given to parseRecord. A
 * link whose meeting can't be linked ends up without one, and the entry that owns it then drops
 * it.
 */
#include "entryfixture.h"

using namespace Qt::Literals::StringLiterals;

using VLEntryMeetingLinkTest = EntryTest;

TEST_F(VLEntryMeetingLinkTest, AgendaItemResolvesAgainAfterRoundTrip)
{
    auto meeting = addMeeting();
    addAgenda(*meeting, {10, 10});
    // Uid 5 differs from the item's position 1, so finding the item again proves a lookup by uid.
    item(*meeting, 1).setUid(5);
    auto entry = addEntry(meeting.get(), &item(*meeting, 1));
    const auto link = entry->meetingLinkWithMeeting(meeting.get());
    EXPECT_EQ(link->xmlRepresentationWithIndentation(u""_s),
              u"<MeetingLink>\r\n  <MeetingUID>%1</MeetingUID>\r\n  <AgendaItem>5</AgendaItem>\r\n"
              "</MeetingLink>\r\n"_s.arg(meeting->uid()));

    VLEntryMeetingLink read;
    read.setEntry(entry.get());
    ASSERT_TRUE(parseRecord(link->xmlData(), read, &project));
    EXPECT_EQ(read.meeting(), meeting.get());
    EXPECT_EQ(read.agendaItem(), &item(*meeting, 1));
    EXPECT_FALSE(read.changed());
    EXPECT_EQ(read.displayString(),
              u"%1 (%2)"_s.arg(meeting->displayName(), item(*meeting, 1).displayNameWithIndex()));
}

// A uid that exists in the project is not enough: templates and archived meetings leave the link
// empty, although reading itself succeeds.
TEST_F(VLEntryMeetingLinkTest, OnlyMeetingsBeingHeldAreLinked)
{
    for (const int state : {VLMeeting::Template, VLMeeting::Archived}) {
        auto meeting = addMeeting(state);
        VLEntryMeetingLink read;
        ASSERT_TRUE(parseRecord(
            u"<MeetingLink><MeetingUID>%1</MeetingUID></MeetingLink>"_s.arg(meeting->uid())
                .toUtf8(),
            read, &project));
        EXPECT_EQ(read.meeting(), nullptr) << state;
    }
}

TEST_F(VLEntryMeetingLinkTest, LinkToAnArchivedMeetingIsDroppedByTheEntry)
{
    auto archived = addMeeting(VLMeeting::Archived);
    auto active = addMeeting();
    // The first link points to the archived meeting and is dropped. The second names agenda item
    // 7, which the active meeting doesn't have, so that link stays but has no item.
    const QByteArray xml = u"<MeetingEntry><UID>3</UID>"
                           "<MeetingLink><MeetingUID>%1</MeetingUID></MeetingLink>"
                           "<MeetingLink><MeetingUID>%2</MeetingUID><AgendaItem>7</AgendaItem>"
                           "</MeetingLink></MeetingEntry>"_s.arg(archived->uid())
                               .arg(active->uid())
                               .toUtf8();
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    ASSERT_TRUE(parseRecord(xml, *entry, &project));
    EXPECT_EQ(entry->meetingUids(), QList<quint64>{active->uid()});
    EXPECT_EQ(entry->meetingLinks().at(0)->agendaItem(), nullptr);
    // The rejected link must not leave the entry registered with the archived meeting either.
    EXPECT_TRUE(archived->entries().isEmpty());
}

TEST_F(VLEntryMeetingLinkTest, DisplayStringAndOrder)
{
    auto first = addMeeting();
    auto second = addMeeting();
    const VLEntryMeetingLink a(first.get());
    const VLEntryMeetingLink b(second.get());
    EXPECT_EQ(a.displayString(), first->displayName());
    EXPECT_EQ(a.tokenTitle(), first->displayName());
    // The meeting created first has the lower uid, and links compare by it.
    EXPECT_EQ(a.compareUid(b), -1);
    EXPECT_EQ(b.compareUid(a), 1);
    EXPECT_EQ(a.compareUid(a), 0);
}
