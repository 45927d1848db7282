/*
 * Tests how the times of a meeting and its agenda items depend on each other. The items form a
 * chain in which each starts at the finish of the one before, plus its own delay. Plain setters
 * such as setDelay store a value and leave the other times alone, while setValueForKey also moves
 * the items concerned and the meeting's own start and finish. startDidChange rebuilds the chain
 * from the meeting's start. Other tests cover display texts, the XML form, and entry links when an
 * item is deleted.
 */
#include "meetingfixture.h"

#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingentry.h"

using namespace Qt::Literals::StringLiterals;

// A meeting at 09:00 with items of 30, 45 and 15 minutes.
class VLMeetingAgendaItemTest : public MeetingTest
{
protected:
    // The base class has to go first, as the meeting is created in the project it prepares. The
    // resulting chain is 09:00-09:30, 09:30-10:15 and 10:15-10:30.
    void SetUp() override
    {
        MeetingTest::SetUp();
        meeting = newMeeting();
        addAgenda(*meeting, {30, 45, 15});
    }
    // Start and finish of every item as "HH:mm-HH:mm".
    QStringList times() const
    {
        QStringList result;
        for (const auto& item : meeting->agendaItems())
            result.append(item->start().toString(u"HH:mm"_s) + u'-' +
                          item->finish().toString(u"HH:mm"_s));
        return result;
    }
    QString meetingTimes() const
    {
        return meeting->start().toString(u"HH:mm"_s) + u'-' +
               meeting->finish().toString(u"HH:mm"_s);
    }

    std::shared_ptr<VLMeeting> meeting;
};

TEST_F(VLMeetingAgendaItemTest, MovingTheMeetingStartMovesTheWholeChain)
{
    item(*meeting, 0).setDelay(300);
    item(*meeting, 2).setDelay(600);
    // The first item's delay is dropped so that it starts with the meeting at 10:00. The third
    // keeps its 600 seconds, so after 11:15 it starts at 11:25.
    meeting->setValueForKey(wallClock(2026, 6, 16, 10, 0), u"start"_s);
    EXPECT_EQ(item(*meeting, 0).delay(), 0);
    EXPECT_EQ(times(), (QStringList{u"10:00-10:30"_s, u"10:30-11:15"_s, u"11:25-11:40"_s}));
    EXPECT_EQ(meetingTimes(), u"10:00-11:40"_s);
    EXPECT_EQ(meeting->displayName(), u"Review 16/06/2026"_s);
}

TEST_F(VLMeetingAgendaItemTest, EmptyAgendaLastsOneHour)
{
    auto empty = newMeeting();
    empty->setValueForKey(wallClock(2026, 6, 16, 13, 0), u"start"_s);
    EXPECT_EQ(empty->finish(), wallClock(2026, 6, 16, 14, 0));
    // Without a start there is nothing to add the hour to, so the finish becomes invalid as well.
    empty->setValueForKey(QDateTime(), u"start"_s);
    EXPECT_FALSE(empty->finish().isValid());
}

TEST_F(VLMeetingAgendaItemTest, LaterFinishOfAnItemMovesOnlyTheFollowingItems)
{
    // The start stays at 09:30, so the item grows from 45 to 55 minutes. The last item keeps its
    // 15 minutes and moves to 10:25.
    item(*meeting, 1).setValueForKey(wallClock(2026, 6, 16, 10, 25), u"finish"_s);
    EXPECT_EQ(times(), (QStringList{u"09:00-09:30"_s, u"09:30-10:25"_s, u"10:25-10:40"_s}));
    EXPECT_EQ(item(*meeting, 1).duration(), 55 * 60);
    EXPECT_EQ(meetingTimes(), u"09:00-10:40"_s);
}

TEST_F(VLMeetingAgendaItemTest, EarlierStartOfAnItemMovesTheItemsBeforeIt)
{
    // The item moves from 10:15 to 10:05 and keeps its length. The earlier ones are laid out
    // backwards from there, 45 and then 30 minutes, which takes the meeting's start to 08:50.
    item(*meeting, 2).setValueForKey(wallClock(2026, 6, 16, 10, 5), u"start"_s);
    EXPECT_EQ(times(), (QStringList{u"08:50-09:20"_s, u"09:20-10:05"_s, u"10:05-10:20"_s}));
    EXPECT_EQ(item(*meeting, 2).delay(), 0);
    EXPECT_EQ(meetingTimes(), u"08:50-10:20"_s);
}

TEST_F(VLMeetingAgendaItemTest, LaterStartOfAnItemBecomesItsDelayAndPullsThePreviousItems)
{
    // The gap becomes the delay while the items before it end at the new start, so the gap
    // counts twice once the chain is built again.
    item(*meeting, 2).setValueForKey(wallClock(2026, 6, 16, 10, 25), u"start"_s);
    // The previous item ended at 10:15, so a start at 10:25 leaves a gap of 600 seconds.
    EXPECT_EQ(item(*meeting, 2).delay(), 600);
    EXPECT_EQ(times(), (QStringList{u"09:10-09:40"_s, u"09:40-10:25"_s, u"10:25-10:40"_s}));
    EXPECT_EQ(meetingTimes(), u"09:10-10:40"_s);
}

TEST_F(VLMeetingAgendaItemTest, ClearingADelayMovesTheItemBackAndKeepsTheStart)
{
    item(*meeting, 2).setDelay(600);
    // Needed because setDelay alone doesn't move any times. Rebuilding the chain puts the last
    // item at 10:25.
    meeting->startDidChange();
    ASSERT_EQ(times().last(), u"10:25-10:40"_s);
    item(*meeting, 2).setValueForKey(0.0, u"delay"_s);
    EXPECT_EQ(times(), (QStringList{u"09:00-09:30"_s, u"09:30-10:15"_s, u"10:15-10:30"_s}));
    EXPECT_EQ(meetingTimes(), u"09:00-10:30"_s);
}

TEST_F(VLMeetingAgendaItemTest, ChangedMeetingFinishSurvivesTheNextChain)
{
    meeting->setValueForKey(wallClock(2026, 6, 16, 10, 45), u"finish"_s);
    // The last item takes up the additional 15 minutes and becomes longer, so rebuilding the chain
    // arrives at the same finish.
    EXPECT_EQ(times().last(), u"10:15-10:45"_s);
    meeting->startDidChange();
    EXPECT_EQ(times().last(), u"10:15-10:45"_s);
    EXPECT_EQ(meetingTimes(), u"09:00-10:45"_s);
}

TEST_F(VLMeetingAgendaItemTest, DateUndoRecordRestoresEveryTimeWithoutChaining)
{
    // Stored without rebuilding, so the item still starts at 09:30. If the undo chained the times,
    // it would start two minutes later.
    item(*meeting, 1).setDelay(120);
    const auto before = meeting->undoDictionaryForDateChange();
    ASSERT_EQ(before.items.size(), 3);
    EXPECT_EQ(before.items.at(1).delay, 120.0f);

    meeting->setValueForKey(wallClock(2026, 6, 16, 11, 0), u"start"_s);
    auto withExtra = before;
    // A record with more items than the meeting has must restore the existing three and ignore the
    // rest.
    withExtra.items.append({wallClock(2026, 1, 1, 0, 0), wallClock(2026, 1, 1, 1, 0), 5});
    meeting->setUndoDictionaryForDateChange(withExtra);
    EXPECT_EQ(times(), (QStringList{u"09:00-09:30"_s, u"09:30-10:15"_s, u"10:15-10:30"_s}));
    EXPECT_EQ(item(*meeting, 1).delay(), 120);
    EXPECT_EQ(meetingTimes(), u"09:00-10:30"_s);
}

TEST_F(VLMeetingAgendaItemTest, TitlesAndDisplayNames)
{
    VLMeetingAgendaItem& first = item(*meeting, 0);
    first.setTitle(QString(30, u'a'));
    EXPECT_EQ(first.normalizedTitle(), QString(30, u'a'));
    // Up to 30 characters stay as they are. From 31 on, 27 are kept and three dots added, which
    // makes 30 again.
    first.setTitle(QString(31, u'a'));
    EXPECT_EQ(first.normalizedTitle(), QString(27, u'a') + u"..."_s);
    first.setTitle(u"Budget\r\nplan"_s);
    EXPECT_EQ(first.editTitle(), first.title());
    // A CRLF pair becomes a single space, while the title itself keeps its line break for editing.
    EXPECT_EQ(first.normalizedTitle(), u"Budget plan"_s);
    // The number counts from 1, and the empty title leaves two spaces behind it.
    EXPECT_EQ(item(*meeting, 1).displayNameWithIndex(), u"2  09:30 - 10:15, 45 Minutes"_s);
    EXPECT_EQ(first.displayName(), u"Budget plan 09:00 - 09:30, 30 Minutes"_s);
}

TEST_F(VLMeetingAgendaItemTest, ElementRoundTrip)
{
    VLMeetingAgendaItem& second = item(*meeting, 1);
    second.setTitle(u"Plan"_s);
    // The delay is written along with the unmoved start of 09:30, since the setter doesn't rebuild
    // the chain.
    second.setDelay(600);
    second.setResponsible(project.participants.first());
    EXPECT_EQ(second.xmlRepresentationWithIndentation({}),
              u"<AgendaItem>\r\n  <UID>1</UID>\r\n  <Title><![CDATA[Plan]]></Title>\r\n"
              "  <Delay>600.000000</Delay>\r\n  <Start>2026-06-16T09:30:00</Start>\r\n"
              "  <Finish>2026-06-16T10:15:00</Finish>\r\n  <Responsible>1</Responsible>\r\n"
              "</AgendaItem>\r\n"_s);

    VLMeetingAgendaItem read;
    ASSERT_TRUE(parseRecord(second.xmlData(), read, &project));
    EXPECT_EQ(read.uid(), 1u);
    EXPECT_EQ(read.delay(), 600);
    // The duration has no element of its own and follows from start and finish.
    EXPECT_EQ(read.duration(), 45 * 60);
    EXPECT_EQ(read.responsible(), project.participants.first());
    EXPECT_EQ(read.start(), second.start());
    EXPECT_FALSE(read.changed());
}

TEST_F(VLMeetingAgendaItemTest, ProjectsOfVersion17StoredLocalTimes)
{
    project.fileSaveVersion = 17;
    // The zone is one hour ahead of UTC, so the stored 09:00 is expected as 10:00. Both ends shift
    // alike and the duration stays at 20 minutes.
    kx::Clock::setSystemTimeZone(QTimeZone(3600));
    VLMeetingAgendaItem read;
    ASSERT_TRUE(parseRecord("<AgendaItem><Start>2026-06-16T09:00:00</Start>"
                            "<Finish>2026-06-16T09:20:00</Finish></AgendaItem>",
                            read, &project));
    EXPECT_EQ(read.start(), wallClock(2026, 6, 16, 10, 0));
    EXPECT_EQ(read.finish(), wallClock(2026, 6, 16, 10, 20));
    EXPECT_EQ(read.duration(), 20 * 60);
    // Unlike an ordinary read, this one leaves the item marked as changed, because its times were
    // converted.
    EXPECT_TRUE(read.changed());
}

TEST_F(VLMeetingAgendaItemTest, DeletionDetachesEntryLinksAndUndoGivesThemBack)
{
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    auto link = std::make_shared<VLEntryMeetingLink>(meeting.get(), &item(*meeting, 1));
    entry->addMeetingLink(link);
    meeting->entries().append(entry);

    item(*meeting, 0).prepareForDelete();
    // Deleting another item must leave this link alone.
    EXPECT_EQ(link->agendaItem(), &item(*meeting, 1));
    item(*meeting, 1).prepareForDelete();
    // The link to the meeting stays and loses just its agenda item, which undo then puts back into
    // the same link object.
    EXPECT_EQ(link->agendaItem(), nullptr);
    EXPECT_TRUE(entry->changed());
    item(*meeting, 1).performPostUndoDelete();
    EXPECT_EQ(link->agendaItem(), &item(*meeting, 1));
}
