/*
 * Checks the link between a meeting's participant record and the project participant it refers to.
 * The record holds state and notes, while the name comes from the linked participant unless it is
 * overridden. In a live meeting the link leads to the project's own object, so renames show
 * through; in an archived meeting it leads to the meeting's copy, which project renames leave
 * alone. The tests cover copying, the current and older XML elements and a UID that nobody has.
 */
#include "meetingfixture.h"

using namespace Qt::Literals::StringLiterals;

class VLMeetingParticipantTest : public MeetingTest
{};

TEST_F(VLMeetingParticipantTest, PresenceStatesHaveTheirNamesTextsAndImages)
{
    struct Case
    {
        int state;
        QString name;
        QString text;
        QString image;
    };
    const Case cases[] = {
        {0, u"Present"_s, u"Present"_s, u"VLParticipantStatePresent"_s},
        {1, u"AbsentExcused"_s, u"Absent (excused)"_s, u"VLParticipantStateAbsentExcused"_s},
        {2, u"AbsentUnexcused"_s, u"Absent (unexcused)"_s, u"VLParticipantStateAbsentUnexcused"_s},
    };
    VLMeetingParticipant participant;
    for (const Case& c : cases) {
        participant.setValueForKey(c.state, u"state"_s);
        EXPECT_EQ(participant.stateString(), c.name);
        EXPECT_EQ(participant.localizedStateString(), c.text);
        EXPECT_EQ(participant.stateImageName(), c.image);
    }
}

TEST_F(VLMeetingParticipantTest, CopyKeepsNotesDropsOverridesAndFollowsRenames)
{
    auto meeting = newMeeting();
    auto original = invite(*meeting, 1);
    // State, notes, edit notes and display name are set to values a fresh record would not show,
    // so the copy reveals which ones are carried over. The display name set here overrides the
    // project's "Berger" for this record only.
    original->setState(VLMeetingParticipant::AbsentExcused);
    original->setNotes(u"Ill"_s);
    original->setEditNotes(u"typing"_s);
    original->setDisplayName(u"Old name"_s);
    EXPECT_EQ(original->displayName(), u"Old name"_s);

    const auto copy = original->copy();
    EXPECT_EQ(copy->notes(), u"Ill"_s);
    // The copy's edit notes start from the stored notes; the unfinished "typing" is not taken
    // along.
    EXPECT_EQ(copy->editNotes(), u"Ill"_s);
    EXPECT_EQ(copy->state(), int(VLMeetingParticipant::AbsentExcused));
    EXPECT_EQ(copy->meeting(), meeting.get());
    EXPECT_EQ(copy->participant(), original->participant());
    EXPECT_EQ(copy->displayName(), u"Berger"_s);
    // With the override gone, the copy reads its name through the link, so a rename made after
    // copying is seen at once.
    project.participants.first()->setDisplayName(u"Berger-Lang"_s);
    EXPECT_EQ(copy->displayName(), u"Berger-Lang"_s);
}

TEST_F(VLMeetingParticipantTest, ElementRoundTripAndArchivedMeetingsReadTheirSnapshot)
{
    auto meeting = newMeeting();
    auto participant = invite(*meeting, 2);
    participant->setState(VLMeetingParticipant::AbsentUnexcused);
    // "]]>" would end a CDATA section early, so the writer must break it up. The prefix below
    // stops right after "]]", and reading the element back shows that the whole note survives.
    participant->setNotes(u"Late ]]> again"_s);
    const QString xml = participant->xmlRepresentationWithIndentation(u"  "_s);
    EXPECT_TRUE(
        xml.startsWith(u"  <MeetingParticipant>\r\n    <ParticipantUID>2</ParticipantUID>\r\n"
                       "    <State>2</State>\r\n    <Notes><![CDATA[Late ]]"_s));

    VLMeetingParticipant live;
    // The meeting is set before parsing because it decides whether the UID is looked up in the
    // project or in the archive.
    live.setMeeting(meeting.get());
    ASSERT_TRUE(parseRecord(participant->xmlData(), live, &project));
    EXPECT_EQ(live.participant(), project.participants.at(1));
    EXPECT_EQ(live.notes(), participant->notes());
    EXPECT_EQ(live.state(), participant->state());
    EXPECT_FALSE(live.changed());

    // Archiving comes before the rename below, so the meeting's copy still holds "Adler" when the
    // project's participant changes.
    meeting->makeArchive();
    VLMeetingParticipant archived;
    archived.setMeeting(meeting.get());
    ASSERT_TRUE(parseRecord(participant->xmlData(), archived, &project));
    ASSERT_TRUE(archived.participant());
    EXPECT_NE(archived.participant(), project.participants.at(1));
    project.participants.at(1)->setDisplayName(u"Renamed"_s);
    EXPECT_EQ(archived.displayName(), u"Adler"_s);
}

TEST_F(VLMeetingParticipantTest, OlderElementMakesAndRenamesOnlyTheArchivedCopy)
{
    auto meeting = newMeeting(VLMeeting::Archived);
    // This form carries the name itself, next to a UID the project also has. The name goes to the
    // archive's copy, and the project's participant must keep "Berger".
    const QByteArray xml = "<Participant><UID>1</UID><DisplayName>Dr. Berger</DisplayName>"
                           "<State>1</State><Notes>n</Notes></Participant>";
    VLMeetingParticipant read;
    read.setMeeting(meeting.get());
    ASSERT_TRUE(parseRecord(xml, read, &project));

    ASSERT_TRUE(read.participant());
    EXPECT_EQ(read.participant(), meeting->participantWithUID(1));
    EXPECT_NE(read.participant(), project.participants.first());
    EXPECT_EQ(read.participant()->displayName(), u"Dr. Berger"_s);
    EXPECT_EQ(project.participants.first()->displayName(), u"Berger"_s);
    EXPECT_EQ(read.state(), int(VLMeetingParticipant::AbsentExcused));
}

TEST_F(VLMeetingParticipantTest, UnknownUidLeavesNoParticipant)
{
    auto meeting = newMeeting();
    VLMeetingParticipant read;
    read.setMeeting(meeting.get());
    // Parsing succeeds although no participant has UID 99. The name then reads as empty instead of
    // failing on the missing link.
    ASSERT_TRUE(parseRecord("<MeetingParticipant><ParticipantUID>99</ParticipantUID>"
                            "<State>0</State></MeetingParticipant>",
                            read, &project));
    EXPECT_FALSE(read.participant());
    EXPECT_EQ(read.displayName(), QString());
}
