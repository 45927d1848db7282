/*
 * Checks the rules behind an outline of meetings: which meetings a phase and type filter lets
 * through, how the name search matches, which rows may stay selected together, and what detail
 * rows a meeting unfolds into and how high they are. The rules are free functions, so the tests
 * build model objects in memory and call them without a window. Heights depend on text
 * measurement, which the fixture replaces by fixed arithmetic; the expected numbers can therefore
 * be added up by hand and do not vary with fonts.
 */
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "workspaces/perform/vlmeetingsoutline.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace vlmeetingsoutline;

namespace {

// A date that is not set marks a phase the meeting has not reached, so the two flags alone decide
// its phase. The date is fixed and in UTC, which keeps the result independent of the clock and the
// local time zone.
std::shared_ptr<VLMeeting> meetingWithDates(bool invited, bool minuted,
                                            int state = VLMeeting::Active)
{
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setState(state);
    const QDateTime date(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
    if (invited)
        meeting->setInvitationDate(date);
    if (minuted)
        meeting->setMinutedDate(date);
    return meeting;
}

TEST(MeetingsOutlineRules, ShowsAMeetingWhenOneOfItsPhasesIsTicked)
{
    struct Case
    {
        bool invited;
        bool minuted;
        Phases phases;
        bool shown;
    };
    // The planned tick matches a meeting just while it has neither date: an invited one stays
    // hidden with planned and minuted ticked. With no tick at all the meeting is hidden, whatever
    // dates it has.
    const Case cases[] = {
        {false, false, {true, false, false}, true},
        {false, false, {false, true, true}, false},
        {true, false, {false, true, false}, true},
        {true, false, {true, false, true}, false},
        {false, true, {false, false, true}, true},
        {false, true, {true, true, false}, false},
        // Both dates: either of the two ticks shows it, planned alone does not.
        {true, true, {false, true, false}, true},
        {true, true, {false, false, true}, true},
        {true, true, {true, false, false}, false},
        {false, false, {false, false, false}, false},
        {true, true, {false, false, false}, false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(
            isShown(*meetingWithDates(test.invited, test.minuted), test.phases, allMeetingTypes),
            test.shown)
            << "invited " << test.invited << ", minuted " << test.minuted << ", phases "
            << test.phases.planned << test.phases.invited << test.phases.minuted;
    }
}

TEST(MeetingsOutlineRules, ShowsOnlyActiveMeetingsOfTheChosenType)
{
    for (const int state : {int(VLMeeting::Template), int(VLMeeting::Archived)})
        EXPECT_FALSE(isShown(*meetingWithDates(false, false, state), {}, allMeetingTypes)) << state;

    auto meeting = meetingWithDates(false, false);
    auto type = std::make_shared<VLMeetingType>();
    type->setUid(7);
    meeting->setMeetingType(type);
    // Empty braces take the defaults of Phases, which is not the same as three false ticks: those
    // hide a meeting without dates, while this one must show.
    EXPECT_TRUE(isShown(*meeting, {}, 7));
    EXPECT_FALSE(isShown(*meeting, {}, 8));
    // A filter on one type leaves out a meeting that has no type, although allMeetingTypes lets
    // the same meeting through in the test above.
    EXPECT_FALSE(isShown(*meetingWithDates(false, false), {}, 7)) << "a meeting without a type";
}

TEST(MeetingsOutlineRules, SearchesNamesIgnoringCaseAndDiacritics)
{
    QList<std::shared_ptr<VLMeeting>> meetings;
    for (const QString& name : {u"Café Opening"_s, u"Budget"_s, u"Cafeteria Plans"_s}) {
        meetings.append(meetingWithDates(false, false));
        meetings.last()->setName(name);
    }
    const auto names = [](const QList<std::shared_ptr<VLMeeting>>& found) {
        QStringList result;
        for (const auto& meeting : found)
            result << meeting->name();
        return result;
    };
    // Both spellings match and the result keeps the order of the list searched, as the lists are
    // compared in order.
    EXPECT_EQ(names(searchMeetings(meetings, u"CAFE"_s)),
              (QStringList{u"Café Opening"_s, u"Cafeteria Plans"_s}));
    // The text may sit inside a word, not just at its start.
    EXPECT_EQ(names(searchMeetings(meetings, u"dget"_s)), QStringList{u"Budget"_s});
    EXPECT_EQ(searchMeetings(meetings, u" \t\n"_s).size(), 3) << "blanks are no search";
}

// The input is the kind of each proposed row, the answer the positions to keep. Section headers
// are dropped, and the kinds that come first settle the rest: in {M, P, M} the meeting at 0 and
// its participant at 1 stay, and the second meeting at 2 goes.
TEST(MeetingsOutlineRules, KeepsTheRowsThatMayBeSelectedTogether)
{
    constexpr qint32 M = meetingRow;
    constexpr qint32 C = VLMeetingTableDataItem::SectionHeader;
    constexpr qint32 P = VLMeetingTableDataItem::MeetingParticipant;
    constexpr qint32 A = VLMeetingTableDataItem::AgendaItem;
    constexpr qint32 T = VLMeetingTableDataItem::Attachment;
    struct Case
    {
        QList<qint32> proposed;
        // Positions within the proposed list, not row kinds. No value differs from an empty list:
        // a lone header yields no selection at all, while an empty proposal is a valid empty
        // selection.
        std::optional<QList<qsizetype>> kept;
    };
    const Case cases[] = {
        {{}, QList<qsizetype>{}},
        {{C}, std::nullopt},
        {{M, M, M}, QList<qsizetype>{0, 1, 2}},
        {{M, C, P, P}, QList<qsizetype>{0, 2, 3}},
        // A group of meetings takes no details, details take no second meeting.
        {{M, M, P}, QList<qsizetype>{0, 1}},
        {{M, P, M}, QList<qsizetype>{0, 1}},
        {{C, P, A}, QList<qsizetype>{1, 2}},
        {{P, T, C}, QList<qsizetype>{0, 1}},
    };
    for (qsizetype number = 0; number < qsizetype(std::size(cases)); ++number)
        EXPECT_EQ(keptSelection(cases[number].proposed), cases[number].kept) << "case " << number;
}

class MeetingDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meeting = meetingWithDates(false, false);
        measure.titleHeight = [](const QString&, double) {
            return 15.0;
        };
        measure.notesHeight = [](const QString& text, double) {
            return 14.0 * text.size();
        };
    }
    std::shared_ptr<VLMeetingParticipant> addParticipant(const QString& notes)
    {
        auto participant = std::make_shared<VLMeetingParticipant>();
        participant->setNotes(notes);
        meeting->participants().append(participant);
        return participant;
    }
    std::shared_ptr<VLMeetingAgendaItem> addAgendaItem(const QString& title, const QString& notes)
    {
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setTitle(title);
        item->setNotes(notes);
        meeting->agendaItems().append(item);
        return item;
    }
    // Measures the rows in list order, handing over the whole list with a position, because a
    // height depends on the place as well as the kind: the first caption and the last row differ
    // from others of their kind.
    QList<double> heights(double spacing) const
    {
        const QList<VLMeetingTableDataItem> details = meetingDetails(meeting);
        QList<double> result;
        for (qsizetype position = 0; position < details.size(); ++position)
            result << detailRowHeight(details, position, 250, spacing, measure);
        return result;
    }

    std::shared_ptr<VLMeeting> meeting;
    TextMeasure measure;
};

TEST_F(MeetingDetailsTest, ListsOnlyTheSectionsThatHoldRecords)
{
    EXPECT_TRUE(meetingDetails(meeting).isEmpty()) << "no empty captions";
    addAgendaItem(u"Welcome"_s, {});
    addAgendaItem(u"Budget"_s, {});
    const QList<VLMeetingTableDataItem> details = meetingDetails(meeting);
    // One caption and two agenda items; the participants and attachments, which are empty, add no
    // caption of their own.
    ASSERT_EQ(details.size(), 3);
    EXPECT_EQ(details[0].dataType, VLMeetingTableDataItem::SectionHeader);
    EXPECT_EQ(details[0].caption, u"Agenda");
    EXPECT_EQ(detailTitle(details[1]), u"Welcome");
    EXPECT_EQ(detailTitle(details[2]), u"Budget");
    // Each row, the caption included, leads back to its meeting through a weak pointer, which must
    // be locked before use.
    for (const VLMeetingTableDataItem& item : details)
        EXPECT_EQ(item.meeting.lock(), meeting);
}

TEST_F(MeetingDetailsTest, MeasuresEachRowByItsKindAndPlace)
{
    addParticipant({});
    addParticipant(u"Comes late"_s);         // 10 characters: 140 high, capped at 42
    addAgendaItem(u"Welcome"_s, u"Notes"_s); // notes 70 high, capped at 42
    addAgendaItem(u"Budget"_s, {});
    auto attachment = std::make_shared<VLAttachmentItem>(meeting.get());
    meeting->attachments().append(attachment);
    meeting->attachments().append(std::make_shared<VLAttachmentItem>(meeting.get()));
    const double spacing = 2;
    // Nine rows: participants, agenda items and attachments, two each under a caption. With
    // spacing 2 the second participant takes 42 + 24 + 2 = 68, the agenda item with notes 87 and
    // the one without 42, since both the notes and the 3 points that go with them fall away.
    // Captions, attachments and the participant without notes get no spacing.
    EXPECT_EQ(heights(spacing), (QList<double>{
                                    33,                // the first caption
                                    21,                // presence without notes
                                    42 + 24 + spacing, // notes at most 42 points
                                    28,                // a later caption
                                    15 + 19 + 42 + 3 + 6 + spacing, 15 + 19 + 6 + spacing, 28, 21,
                                    31, // the last row gets 10 more
                                }));
}

TEST_F(MeetingDetailsTest, GivesTheLastParticipantItsExtraPointsUnderTheNotesLimit)
{
    addParticipant(u"A long note that wraps over many lines"_s);
    // The 10 points for the last row are added after the notes are cut to 42, giving 76; were the
    // limit applied last, it would swallow them.
    EXPECT_EQ(heights(0), (QList<double>{33, 42 + 24 + 10}));
}

} // namespace
