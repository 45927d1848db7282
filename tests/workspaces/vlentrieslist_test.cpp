/*
 * Checks how the entries list is built from a query and how one entry's cell is laid out. The
 * first half runs queries of filter, meeting, search and sorting through buildEntriesList() and
 * compares the uids, their order and the status key. The second half makes entries by hand and
 * compares the layout's rectangles and texts with the height that rowHeight() gives for the same
 * entry, options and width. Both halves work largely from tables of cases, where each failure is
 * traced by the case's name.
 */
#include "document/vlproject.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/perform/vlentrieslist.h"
#include "workspaces/perform/vlentrytablecellview.h"

#include <QFontMetricsF>
#include <QTimeZone>

#include <cmath>
#include <optional>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace {

// Supplies the sample project's window, and turns meeting names and built lists into uids, which
// the cases can state plainly.
class EntriesListTest : public WorkspaceTest
{
protected:
    // Empty when no meeting has the name, which keeps "not found" apart from a uid of 0.
    std::optional<quint64> meetingUid(const QString& name) const
    {
        for (const auto& [uid, meeting] : window.project().meetings()) {
            if (meeting->name() == name)
                return uid;
        }
        return std::nullopt;
    }

    // Keeps the order of the rows, so comparing the result checks sorting too. Each row's entry is
    // locked and used without a check, so the entries must still be alive and the list must hold
    // no row without one.
    static QList<quint64> uids(const VLEntriesList& list)
    {
        QList<quint64> shown;
        for (const VLEntriesRow& row : list.rows)
            shown << row.entry.lock()->uid();
        return shown;
    }
};

struct CandidatesCase
{
    const char* name;
    QString search;
    // No value means that no filter is chosen, which differs from a filter that matches
    // everything: the first lists nothing, the second all twelve entries.
    std::optional<QString> filterPredicate;
    // The meeting's name, or empty for no meeting chosen.
    QString meeting;
    bool multipleSelection;
    // In the order of the rows, which is by uid here as no case gives a sort descriptor.
    QList<quint64> expected;
    // Expected even where entries are listed, so the key follows from what was chosen and not from
    // whether the list is empty.
    QString statusKey;
};

// The sample's entries by uid: 2 and 9 are obsolete; 4 and 9 have "fire" in their titles;
// 4, 6 and 11 are linked to the design review (SampleProject::invitedMeeting, named here as
// the table is made before that name); 6 is about the harbour master.
const CandidatesCase candidatesCases[] = {
    {"NothingChosen", {}, {}, {}, false, {}, u"NoEntries"_s},
    {"NothingChosenOfSeveral", {}, {}, {}, true, {}, u"MultipleSelection"_s},
    {"BlanksAreNoSearch", u" \t\r\n"_s, {}, {}, false, {}, u"NoEntries"_s},
    {"AllEntries",
     {},
     u"TRUEPREDICATE"_s,
     {},
     false,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
     u"NoEntries"_s},
    {"SearchAlone", u"FIRE"_s, {}, {}, false, {4, 9}, u"NoEntriesFound"_s},
    {"SearchIgnoresDiacritics", u"hárbour"_s, {}, {}, false, {6}, u"NoEntriesFound"_s},
    {"SearchInMeetingNames", u"Design Review"_s, {}, {}, false, {4, 6, 11}, u"NoEntriesFound"_s},
    {"SearchTextIsNoPredicate", u"x\") OR (title != \""_s, {}, {}, false, {}, u"NoEntriesFound"_s},
    {"FilterAlone", {}, u"state = 4"_s, {}, false, {2, 9}, u"NoEntriesFound"_s},
    {"FilterAndSearch", u"fire"_s, u"state = 4"_s, {}, false, {9}, u"NoEntriesFound"_s},
    {"MeetingAlone", {}, {}, u"Design Review"_s, false, {4, 6, 11}, u"NoEntriesFound"_s},
    {"MeetingWithoutEntries", {}, {}, u"Budget Planning"_s, false, {}, u"NoEntriesFound"_s},
    {"MeetingAndSearch", u"fire"_s, {}, u"Design Review"_s, false, {4}, u"NoEntriesFound"_s},
    {"SearchPrefersTheFilter",
     u"fire"_s,
     u"state = 4"_s,
     u"Design Review"_s,
     false,
     {9},
     u"NoEntriesFound"_s},
    {"WithoutSearchTheMeetingComesFirst",
     {},
     u"state = 4"_s,
     u"Design Review"_s,
     false,
     {4, 6, 11},
     u"NoEntriesFound"_s},
};

// The last two cases settle which choice wins. With the search "fire", the filter's 2 and 9 are
// searched and leave 9; had the meeting's 4, 6 and 11 been searched, 4 would be left. Without a
// search the same filter and meeting give the meeting's three entries.
TEST_F(EntriesListTest, ChoosesTheCandidatesAndTheStatusText)
{
    for (const CandidatesCase& test : candidatesCases) {
        SCOPED_TRACE(test.name);
        VLEntriesListQuery query;
        query.searchString = test.search;
        if (test.filterPredicate) {
            query.hasFilter = true;
            // The predicate is dereferenced without a check, so a format in the table has to be
            // one that parses.
            query.filterPredicate = *VLPredicate::fromFormat(*test.filterPredicate);
        }
        if (!test.meeting.isEmpty()) {
            query.meetingUid = meetingUid(test.meeting);
            // A misspelt meeting would leave the query without one and quietly test something
            // else, so the test stops here.
            ASSERT_TRUE(query.meetingUid);
        }
        query.multipleSelection = test.multipleSelection;
        const VLEntriesList list = vlentries::buildEntriesList(window.project().entries(), query);
        EXPECT_EQ(uids(list), test.expected);
        EXPECT_EQ(list.statusKey, test.statusKey);
    }
}

// A filter undecided on an entry's text, where its regular expression takes steps as the cube
// of the note's "x"s, lists nothing and says why, whether chosen alone or with a search, rather
// than showing a part of its entries as the whole; one decided on every entry lists them.
TEST_F(EntriesListTest, AFilterUndecidedOnAnEntryListsNothing)
{
    const auto& entries = window.project().entries();
    // The pattern below wants a "y" after three "x"s and the note has none, so the matcher has
    // about 100 * 99 * 98 / 6 = 161,700 ways to place them before it could turn to the second
    // alternative.
    entries.at(3)->setNotes(u"x "_s.repeated(100));
    // The search "x" occurs in the changed note, so entry 3 is still a candidate when the search
    // is combined with the filter.
    for (const QString& search : {QString(), u"x"_s}) {
        SCOPED_TRACE(search.toStdString());
        VLEntriesListQuery query;
        query.hasFilter = true;
        query.searchString = search;
        query.filterPredicate = *VLPredicate::fromFormat(u"notes MATCHES \"(?:.*x){3}y|.*\""_s);
        const VLEntriesList list = vlentries::buildEntriesList(entries, query);
        EXPECT_TRUE(list.rows.isEmpty());
        EXPECT_EQ(list.statusKey, u"FilterListGaveUp"_s);
        // No value means undecided, which a caller must keep apart from false, the answer for an
        // entry that is not listed.
        EXPECT_EQ(vlentries::listsEntry(query, *entries.at(3)), std::nullopt);

        // The same note with a pattern that matches at once: it is the undecided match that
        // empties the list, not the length of the note.
        query.filterPredicate = *VLPredicate::fromFormat(u"notes MATCHES \".*\""_s);
        EXPECT_TRUE(uids(vlentries::buildEntriesList(entries, query)).contains(3));
        EXPECT_EQ(vlentries::listsEntry(query, *entries.at(3)), std::optional(true));
    }
}

// A search over many long notes with diacritics, and an ordinary filter with it, list every
// entry they hold, however long the notes together.
TEST_F(EntriesListTest, ASearchOverManyLongAccentedNotesListsEveryEntry)
{
    std::map<quint64, std::shared_ptr<VLMeetingEntry>> entries;
    // 41 characters repeated 250 times make 10,250 for each note, so the 200 entries hold about
    // two million characters together.
    const QString note = u"Le café de l'équipe, réunion à préparer. "_s.repeated(250);
    for (quint64 uid = 1; uid <= 200; ++uid) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setUid(uid);
        entry->setTitle(u"Entrée %1"_s.arg(uid));
        // The uids divisible by 4 get the extra words, which makes 200 / 4 = 50 entries for the
        // search to find.
        entry->setNotes(uid % 4 ? note : note + u" Budget révisé."_s);
        entries[uid] = entry;
    }
    VLEntriesListQuery query;
    // A filter is chosen but its predicate is left as it is by default, which keeps all entries
    // and leaves the choice to the search.
    query.hasFilter = true;
    // Written without accents or capital, it must still find "Budget révisé".
    query.searchString = u"budget revise"_s;
    EXPECT_EQ(vlentries::buildEntriesList(entries, query).rows.size(), 50);
    // Each note mentions "équipe", so this filter drops nothing and the count must stay at 50.
    query.filterPredicate = *VLPredicate::fromFormat(u"notes CONTAINS[cd] \"equipe\""_s);
    const VLEntriesList list = vlentries::buildEntriesList(entries, query);
    EXPECT_EQ(list.rows.size(), 50);
    // The usual key for a search, and not the one that tells that the filter gave up.
    EXPECT_EQ(list.statusKey, u"NoEntriesFound"_s);
}

TEST_F(EntriesListTest, SortsByAStoredKeyEntriesLackAsByUid)
{
    VLEntriesListQuery query;
    query.hasFilter = true;
    // No entry has the key, so all compare as equal and the uid decides. It follows the
    // descriptor's direction: descending gives 11 down to 0.
    query.sortDescriptors = {VLSortDescriptor(u"noSuchKey"_s, false)};
    const VLEntriesList list = vlentries::buildEntriesList(window.project().entries(), query);
    EXPECT_EQ(uids(list), (QList<quint64>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST_F(EntriesListTest, SortsByTwoKeysWithMissingDatesFirst)
{
    VLEntriesListQuery query;
    query.hasFilter = true;
    query.filterPredicate = *VLPredicate::fromFormat(u"type = 2 or type = 1"_s);
    // Dates ascend with missing ones first. Entries 2 and 9 tie on having no date, so the second
    // key, the title in descending order, decides between them.
    query.sortDescriptors = {VLSortDescriptor(u"dueDate"_s, true),
                             VLSortDescriptor(u"title"_s, false)};
    const VLEntriesList list = vlentries::buildEntriesList(window.project().entries(), query);
    // Without due date: 2 and 9, then due -7 (1), -1 (10), +1 (5), +3 (6).
    EXPECT_EQ(uids(list), (QList<quint64>{2, 9, 1, 10, 5, 6}));
    // The last row hides its bottom line, the first of several does not.
    EXPECT_TRUE(list.rows.back().hideBottomRow);
    EXPECT_FALSE(list.rows.front().hideBottomRow);
}

// Entries made apart from any project, each with its uid, notes and linked meetings.
class EntryCellLayoutTest : public ::testing::Test
{
protected:
    // Makes an entry with the given number of meetings, named "Meeting 0" onwards and with uids to
    // match. The title is short and no start date is set.
    std::shared_ptr<VLMeetingEntry> entry(quint64 uid, const QString& notes, int meetings)
    {
        auto made = std::make_shared<VLMeetingEntry>();
        made->setUid(uid);
        made->setTitle(u"Short title"_s);
        made->setNotes(notes);
        for (int index = 0; index < meetings; ++index) {
            auto meeting = std::make_shared<VLMeeting>();
            meeting->setUid(quint64(index));
            meeting->setName(u"Meeting %1"_s.arg(index));
            m_meetings << meeting;
            made->addMeetingLink(std::make_shared<VLEntryMeetingLink>(meeting.get()));
        }
        return made;
    }

private:
    // Keeps the meetings alive for the length of the test, since a link is made from a plain
    // pointer to its meeting.
    QList<std::shared_ptr<VLMeeting>> m_meetings;
};

struct CellCase
{
    const char* name;
    // Shown to the user one higher: uid 0 reads "ID 1" and uid 7 reads "ID 8".
    quint64 uid;
    QString notes;
    int meetings;
    // In the order the cases write them, the third value shows or hides the meetings, the fourth
    // is the maximum of meeting lines and the fifth the maximum of lines of notes, where 0 sets no
    // maximum.
    VLEntryCellOptions options;
    double width;
    bool hovered;
    QString number;
    qsizetype meetingLines;
    // The room the meeting lines take above the description: 35 for two lines and 0 without any.
    double descriptionTop;
    bool startDateVisible;
    bool descriptionVisible;
    // Empty unless the cell is hovered, when a hint takes the place of the missing date.
    QString startDate;
    // Built up from 54 for a row with neither meetings nor notes. Two meeting lines add 35 to make
    // 89, and one line of notes adds 13 to make 67.
    double rowHeight;
};

// The widths 519 and 520 lie on either side of the limit for the start date: one unit less and it
// is hidden. Notes of nothing but blanks count as no notes and add no height.
const CellCase cellCases[] = {
    {"UidZeroShowsOne", 0, {}, 0, {}, 800, false, u"ID 1"_s, 0, 0, true, false, {}, 54},
    {"TwoOfFiveMeetings",
     7,
     {},
     5,
     {true, true, true, 2, 0},
     800,
     false,
     u"ID 8"_s,
     2,
     35,
     true,
     false,
     {},
     89},
    {"MeetingsHidden",
     7,
     {},
     5,
     {true, true, false, 2, 0},
     800,
     false,
     u"ID 8"_s,
     0,
     0,
     true,
     false,
     {},
     54},
    {"NarrowCellHidesTheStartDate",
     1,
     {},
     0,
     {},
     519,
     false,
     u"ID 2"_s,
     0,
     0,
     false,
     false,
     {},
     54},
    {"WideEnoughForTheStartDate", 1, {}, 0, {}, 520, false, u"ID 2"_s, 0, 0, true, false, {}, 54},
    {"BlankNotesShowNoDescription",
     1,
     u" \n\t"_s,
     0,
     {},
     800,
     false,
     u"ID 2"_s,
     0,
     0,
     true,
     false,
     {},
     54},
    {"OneLineOfNotes",
     1,
     u"Notes"_s,
     0,
     {true, true, true, 0, 3},
     800,
     false,
     u"ID 2"_s,
     0,
     0,
     true,
     true,
     {},
     54 + 13},
    {"MissingDateHintWhileHovered",
     1,
     {},
     0,
     {},
     800,
     true,
     u"ID 2"_s,
     0,
     0,
     true,
     false,
     u"No start date"_s,
     54},
};

// Lays out each case and measures its row separately, as the two calls have to agree on the height
// for the same entry, options and width.
TEST_F(EntryCellLayoutTest, LaysOutTheEntryForTheOptionsAndWidth)
{
    for (const CellCase& test : cellCases) {
        SCOPED_TRACE(test.name);
        const auto shown = entry(test.uid, test.notes, test.meetings);
        const VLEntryCellLayout cell =
            vlentrycell::layout(*shown, test.options, false, test.width, test.hovered);
        EXPECT_EQ(cell.number, test.number);
        EXPECT_EQ(cell.meetingLines.size(), test.meetingLines);
        EXPECT_EQ(cell.descriptionTop, test.descriptionTop);
        EXPECT_EQ(cell.startDateVisible, test.startDateVisible);
        EXPECT_EQ(cell.descriptionVisible, test.descriptionVisible);
        EXPECT_EQ(cell.startDate, test.startDate);
        // None of these entries has a start date, so the hint is there exactly when the cell is
        // hovered.
        EXPECT_EQ(cell.startDateIsHint, test.hovered);
        EXPECT_EQ(vlentrycell::rowHeight(*shown, test.options, test.width), test.rowHeight);
        // The description may not reach below the height measured for the row, or it would run
        // into the row beneath.
        EXPECT_LE(cell.descriptionRect.bottom(), test.rowHeight);
    }
}

// However narrow the list, the parts of a row with every value lie within the row apart from
// each other, the icons whole and every text with room for a letter and its ellipsis.
TEST_F(EntryCellLayoutTest, NoPartsOverlapAtNarrowWidths)
{
    // Given a responsible, both dates, notes and two meetings, so that as many parts as possible
    // compete for the width.
    auto shown = entry(14, u"Ask the harbour master about the pier"_s, 2);
    auto responsible = std::make_shared<VLParticipant>();
    responsible->setFirstName(u"Emma"_s);
    responsible->setLastName(u"Fischer"_s);
    shown->setResponsible(responsible);
    shown->setStartDate({QDate(2026, 12, 1), QTime(0, 0), QTimeZone::utc()});
    shown->setDueDate({QDate(2026, 12, 15), QTime(0, 0), QTimeZone::utc()});
    // A wide letter is measured with the ellipsis, so text cut short still shows something of its
    // beginning.
    const double letterAndEllipsis =
        QFontMetricsF(vlentrycell::detailFont()).horizontalAdvance(u"W…"_s);
    // Includes 519 and 520, between which the start date appears and takes room from the other
    // parts.
    for (const double width : {180.0, 208.0, 260.0, 330.0, 519.0, 520.0, 640.0, 800.0}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        const VLEntryCellLayout cell = vlentrycell::layout(*shown, {}, false, width, false);
        QList<std::pair<const char*, QRectF>> parts = {
            {"type", cell.typeRect},
            {"state", cell.stateRect},
            {"priority", cell.priorityRect},
            {"number", cell.numberRect},
            {"title", cell.titleRect},
            {"responsible icon", cell.responsibleIconRect},
            {"responsible", cell.responsibleRect},
            {"due date", cell.dueDateRect},
            {"description", cell.descriptionRect}};
        // A hidden start date is not drawn, so its rectangle need not keep clear of the others.
        if (cell.startDateVisible)
            parts.append({"start date", cell.startDateRect});
        for (qsizetype line = 0; line < cell.meetingLines.size(); ++line) {
            parts.append({"meeting icon", cell.meetingIconRects[line]});
            parts.append({"meeting", cell.meetingTextRects[line]});
        }
        for (const auto& [name, rect] : parts) {
            EXPECT_GE(rect.left(), 0) << name;
            EXPECT_LE(rect.right(), width) << name;
        }
        for (const QRectF& icon :
             {cell.typeRect, cell.stateRect, cell.priorityRect, cell.responsibleIconRect})
            EXPECT_GE(icon.width(), 14);
        for (const auto& [name, rect] : {std::pair{"responsible", cell.responsibleRect},
                                         std::pair{"due date", cell.dueDateRect},
                                         std::pair{"start date", cell.startDateRect}}) {
            // Compared as text through a string_view, because comparing two plain character
            // pointers would compare their addresses.
            if (name != std::string_view("start date") || cell.startDateVisible) {
                EXPECT_GE(rect.width(), letterAndEllipsis) << name;
            }
        }
        // Takes each pair once. Parts that merely touch along an edge do not intersect, and
        // neither does a part without width, which is why the widths are checked separately above.
        for (qsizetype one = 0; one < parts.size(); ++one) {
            for (qsizetype other = one + 1; other < parts.size(); ++other)
                EXPECT_FALSE(parts[one].second.intersects(parts[other].second))
                    << parts[one].first << " overlaps " << parts[other].first;
        }
    }
}

// A maximum of lines shows that many whole lines of the notes, no part of the next.
TEST_F(EntryCellLayoutTest, DescriptionIsCappedAtItsLinesUnlessTheMaximumIsZero)
{
    const auto shown = entry(1, u"Line\nLine\nLine\nLine\nLine"_s, 0);
    // Measured at the width the description really gets, the cell's width less the inset; another
    // width could break the lines differently.
    const double twoLines = vlentrycell::textHeight(u"Line\nLine"_s, vlentrycell::descriptionFont(),
                                                    800 - vlentrycell::textInset);
    const VLEntryCellOptions capped{true, true, true, 0, 2};
    EXPECT_EQ(vlentrycell::layout(*shown, capped, false, 800, false).descriptionMaxHeight,
              twoLines);
    // The text's height may be a fraction, and the row is rounded up to a whole number so that the
    // last line is not cut.
    EXPECT_EQ(vlentrycell::rowHeight(*shown, capped, 800), std::ceil(54 + twoLines));
    const VLEntryCellOptions unlimited{true, true, true, 0, 0};
    // With no maximum of lines, 9999 is the limit on the description's height.
    EXPECT_EQ(vlentrycell::layout(*shown, unlimited, false, 800, false).descriptionMaxHeight, 9999);
    // Five lines of more than 12 each must make the row higher than 54 + 60 = 114, so none of them
    // is left out.
    EXPECT_GT(vlentrycell::rowHeight(*shown, unlimited, 800), 54 + 5 * 12);
}

// Without a maximum of lines a row shows as much of the notes as the description's room holds,
// and is no higher than that.
TEST_F(EntryCellLayoutTest, NotesTallerThanTheDescriptionsRoomAreMeasuredUpToIt)
{
    // At about 13 a line, a thousand lines come to some 13,000, well beyond the 9999 allowed.
    const auto shown = entry(1, u"Line\n"_s.repeated(1000), 0);
    const VLEntryCellOptions unlimited{true, true, true, 0, 0};
    const VLEntryCellLayout cell = vlentrycell::layout(*shown, unlimited, false, 800, false);
    EXPECT_EQ(cell.descriptionRect.height(), 9999);
    EXPECT_EQ(vlentrycell::rowHeight(*shown, unlimited, 800), 54 + 9999);
    // The bottom line takes the last unit of the row, so it starts at 10,052 in a row 10,053 high.
    EXPECT_EQ(cell.bottomLine.top(), 54 + 9999 - 1);
}

// The text is the group's title followed by the number of entries in brackets.
TEST(EntryGroupRowText, ShowsTheGroupTitleAndCount)
{
    VLEntriesRow sometime = VLEntriesRow::header(VLMeetingEntry::Later);
    sometime.entryCount = 3;
    EXPECT_EQ(vlentrycell::groupRowText(sometime), u"Sometime (3)"_s);
    // A value without a group title: the text keeps its space and count, and nothing stands before
    // them.
    VLEntriesRow unknown = VLEntriesRow::header(5);
    unknown.entryCount = 3;
    EXPECT_EQ(vlentrycell::groupRowText(unknown), u" (3)"_s);
}

} // namespace
