/*
 * Checks what the invitation, minutes and entry list views lay out, part by part, without writing
 * a PDF. A test builds a meeting, changes the report's settings, lays out a view and compares the
 * texts of its parts with the expected rows; margins, widths and pictures are then read from the
 * parts themselves. Many tests look up a section's band first and count the following parts from
 * its index, so they do not depend on what stands above it. Settings and meeting data have to be
 * in place before the view is made.
 */
#include "meetingreporttestsupport.h"

#include "model/vldisplayconfig.h"
#include "model/vlmeetingtype.h"
#include "model/vlsortdescriptor.h"
#include "reports/layout/layoutdevice.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/layout/vlmeetinginvitationprintview.h"
#include "reports/layout/vlmeetingminutesprintview.h"
#include "reports/layout/vlprintingpartsectionheader.h"
#include "reports/layout/vlprintingparttable.h"
#include "reports/layout/vlprintingparttablecolumn.h"

#include <QFontMetricsF>

namespace {

// The project is taken from the meeting, so the meeting must already belong to one, as those from
// addMeeting() do. The cast is needed because project() answers with a more general type.
template <class View> std::unique_ptr<View> layOut(const std::shared_ptr<VLMeeting>& meeting)
{
    return KXPrintView::create<View>(dynamic_cast<VLProject*>(meeting->project()), meeting);
}

using MeetingReportViewTest = MeetingReportTest;

TEST_F(MeetingReportViewTest, HeaderLeavesOutMissingLocationTypeAndParticipants)
{
    const auto meeting = addMeeting();
    // Without a finish the line still prints "To:", with nothing after it.
    meeting->setFinish({});
    const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
    ASSERT_TRUE(view->config()->drawsParticipants());
    const QString title = project().printInfoForReport(VLReportInvitation)->title();
    // Participants are switched on, as checked above, yet with nobody invited their band is left
    // out, and so are the type and the location.
    EXPECT_EQ(partTexts(*view), QStringList({u"Text \""_s + title + u'"', u"Line \"\""_s,
                                             u"Text \"Steering Committee\""_s,
                                             u"Text \"From: Mar 10, 2026 9:00 AM To:\""_s}));
}

TEST_F(MeetingReportViewTest, HeaderShowsTypeAndLocationBehindALabelAsWideAsItNeeds)
{
    const auto meeting = addMeeting();
    auto type = std::make_shared<VLMeetingType>();
    type->setName(u"Kick-off"_s);
    meeting->setMeetingType(type);
    meeting->setLocation(u"Room 4"_s);
    const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
    const QStringList texts = partTexts(*view);
    // The type takes a line of its own after the name, and the location comes last, at index 5.
    ASSERT_EQ(texts.size(), 6);
    EXPECT_EQ(texts[3], u"Text \"Kick-off\""_s);
    EXPECT_EQ(texts[5], u"Table \"Location: | Room 4\""_s);

    const auto& columns = static_cast<VLPrintingPartTable*>(allParts(*view)[5])->columns();
    // Measured with the font and the layout device of the reports, since a screen font's widths
    // could differ by more than the 1 point allowed.
    const qreal labelWidth =
        QFontMetricsF(view->contentFont(), reportLayoutDevice()).horizontalAdvance(u"Location:"_s);
    EXPECT_NEAR(columns[0]->width(), labelWidth, 1);
    // The second column takes all the width that the label leaves.
    EXPECT_DOUBLE_EQ(columns[0]->width() + columns[1]->width(), view->contentRect().width());
}

TEST_F(MeetingReportViewTest, ParticipantsTableNumbersRowsAndIndentsNotes)
{
    const auto meeting = addMeeting();
    // The three people cover a row with company and notes, one with an absence, and one with
    // neither.
    invite(*meeting, person(u"Ada"_s, u"Adler"_s, u"Acme"_s), u"Brings the figures"_s);
    invite(*meeting, person(u"Ben"_s, u"Berger"_s), {}, VLMeetingParticipant::AbsentExcused);
    invite(*meeting, person(u"Cleo"_s, u"Conrad"_s));

    // The same meeting is laid out twice. The settings change before each layout, as a view that
    // already exists is not used again.
    for (const bool numbers : {true, false}) {
        changeSettings(VLReportInvitation, [numbers](KXPrintInfo& settings) {
            settings.setDrawsParticipantsIds(numbers);
            settings.setDrawsParticipantsPresence(true);
        });
        const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
        // With numbers the heading reads "No. |  | Name", where the empty cell is the picture
        // column. Without them the number cell is gone altogether, not just blank, and the row
        // starts with the picture cell.
        const QString number = numbers ? u"1 | "_s : QString();
        const QString heading = numbers ? u"No. | "_s : QString();
        const QStringList texts = partTexts(*view);
        const qsizetype band = texts.indexOf(u"SectionHeader \"Participants\""_s);
        ASSERT_GE(band, 0);
        // Notes follow their own participant's row, under a "Notes" label, and a line parts one
        // participant from the next. Those without notes get no label.
        EXPECT_EQ(
            texts.mid(band + 1, 8),
            QStringList({u"Table \""_s + heading + u" | Name | Company | Presence\""_s,
                         u"Table \""_s + number + u" | Ada Adler | Acme | Present\""_s,
                         u"Text \"Notes\""_s, u"Text \"Brings the figures\""_s, u"Line \"\""_s,
                         u"Table \""_s + (numbers ? u"2 | "_s : QString()) +
                             u" | Ben Berger |  | "_s +
                             meeting->participants()[1]->localizedStateString() + u'"',
                         u"Line \"\""_s,
                         u"Table \""_s + (numbers ? u"3 | "_s : QString()) +
                             u" | Cleo Conrad |  | Present\""_s}))
            << "numbers " << numbers;

        const auto parts = allParts(*view);
        // Counted from the band, 1 is the heading, 2 Ada's row and 6 Ben's. The row right below
        // the heading has no top margin; one that follows a line has 4.
        EXPECT_EQ(parts[size_t(band) + 2]->marginTop(), 0);
        EXPECT_EQ(parts[size_t(band) + 6]->marginTop(), 4);
        // Notes stand at the picture column with numbers, at the name column without.
        const qreal indent = numbers ? 13 + 18 : 13 + 16;
        // That makes 31 points with numbers and 29 without, for the label and the text of the
        // notes alike, while the right margin stays at 13.
        EXPECT_EQ(parts[size_t(band) + 3]->marginLeft(), indent);
        EXPECT_EQ(parts[size_t(band) + 4]->marginLeft(), indent);
        EXPECT_EQ(parts[size_t(band) + 4]->marginRight(), 13);
    }
}

TEST_F(MeetingReportViewTest, ParticipantsListJoinsNamesWithTheirAbsence)
{
    const auto meeting = addMeeting();
    invite(*meeting, person(u"Ada"_s, u"Adler"_s));
    const auto absent =
        invite(*meeting, person(u"Ben"_s, u"Berger"_s), {}, VLMeetingParticipant::AbsentUnexcused);
    // A participant whose person is gone prints the name it stored.
    auto stored = std::make_shared<VLMeetingParticipant>();
    // No person is set here, so the stored display name is the only name there is.
    stored->setMeeting(meeting.get());
    stored->setDisplayName(u"Dora Dietz"_s);
    meeting->participants().append(stored);
    // Mode 1 prints the participants as one running text in place of the table.
    changeSettings(VLReportInvitation,
                   [](KXPrintInfo& settings) { settings.setParticipantsRenderMode(1); });

    const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
    const QStringList texts = partTexts(*view);
    const qsizetype band = texts.indexOf(u"SectionHeader \"Participants\""_s);
    ASSERT_GE(band, 0);
    // Names are joined with "; ", and an absence follows its name in brackets. Those without an
    // absence get no addition.
    EXPECT_EQ(texts[band + 1], u"Text \"Ada Adler; Ben Berger ("_s +
                                   absent->localizedStateString() + u"); Dora Dietz\""_s);
    EXPECT_EQ(allParts(*view)[size_t(band) + 1]->marginTop(), 8);
}

TEST_F(MeetingReportViewTest, OnlyTheFirstObjectiveRowHasATopMargin)
{
    const auto meeting = addMeeting();
    addObjectives(*meeting, {u"Agree on the budget"_s, u"Name a lead"_s, u"Fix the date"_s});
    const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
    const auto parts = allParts(*view);
    const QStringList texts = partTexts(*view);
    const qsizetype band = texts.indexOf(u"SectionHeader \"Objectives\""_s);
    ASSERT_GE(band, 0);
    // The band and three rows end the report, so nothing may follow the objectives.
    ASSERT_EQ(texts.size(), band + 4);
    // The cells are the number, an empty one and the title.
    EXPECT_EQ(texts[band + 2], u"Table \"2 |  | Name a lead\""_s);
    EXPECT_EQ(parts[size_t(band) + 1]->marginTop(), 4);
    EXPECT_EQ(parts[size_t(band) + 2]->marginTop(), 0);
    EXPECT_EQ(parts[size_t(band) + 3]->marginTop(), 0);
}

TEST_F(MeetingReportViewTest, AgendaShowsTimesResponsibleAndNotes)
{
    const auto meeting = addMeeting();
    // The first item has times, a responsible person and a title; the second has a title alone,
    // which shows what the empty cells print.
    const auto item = addAgendaItem(*meeting, u"Budget"_s);
    item->setStart(wallClock(2026, 3, 10, 9, 0));
    item->setFinish(wallClock(2026, 3, 10, 9, 30));
    item->setResponsible(person(u"Ada"_s, u"Adler"_s));
    addAgendaItem(*meeting, u"Staffing"_s);
    meeting->setAgendaNotes(u"Bring last year's report"_s);
    changeSettings(VLReportInvitation, [](KXPrintInfo& settings) {
        settings.setDrawsAgendaResponsible(true);
        settings.setDrawsAgendaAppointments(true);
    });

    const auto view = layOut<VLMeetingInvitationPrintView>(meeting);
    const QStringList texts = partTexts(*view);
    const qsizetype band = texts.indexOf(u"SectionHeader \"Agenda\""_s);
    ASSERT_GE(band, 0);
    // A line closes each item, including the last one before the notes. An item without times
    // still prints the dash between them.
    EXPECT_EQ(texts.mid(band + 1),
              QStringList({u"Table \"No. | Title | Responsible | From - To\""_s,
                           u"Table \"1 | Budget | Ada Adler | 9:00 AM - 9:30 AM\""_s,
                           u"Line \"\""_s, u"Table \"2 | Staffing |  | -\""_s, u"Line \"\""_s,
                           u"Text \"Notes\""_s, u"Text \"Bring last year's report\""_s}));
    const auto& columns =
        static_cast<VLPrintingPartTable*>(allParts(*view)[size_t(band) + 2])->columns();
    // The table is 26 points narrower than the content.
    const qreal width = view->contentRect().width() - 26;
    // Times take 17 and the responsible person 25 percent, rounded to whole points; for a table of
    // 500 points that would be 85 and 125. Number and title share the rest, so the sum stays exact
    // in spite of the rounding.
    EXPECT_EQ(columns[3]->width(), std::round(0.17 * width));
    EXPECT_EQ(columns[2]->width(), std::round(0.25 * width));
    EXPECT_DOUBLE_EQ(columns[0]->width() + columns[1]->width() + columns[2]->width() +
                         columns[3]->width(),
                     width);
}

TEST_F(MeetingReportViewTest, EntriesGroupedByAgendaFollowTheAgendaWithUnassignedLast)
{
    const auto meeting = addMeeting();
    const auto budget = addAgendaItem(*meeting, u"Budget"_s);
    const auto staffing = addAgendaItem(*meeting, u"Staffing"_s);
    // This item names the meeting but is not added to its agenda, as if it had been taken out. Its
    // entry is expected under "Unassigned".
    const auto dropped = std::make_shared<VLMeetingAgendaItem>();
    dropped->setMeeting(meeting.get());
    // The entries are added in another order than the agenda's, so the result cannot come from the
    // order of adding.
    addEntry(*meeting, u"Hire two"_s, VLMeetingEntry::Decision, staffing.get());
    addEntry(*meeting, u"Loose end"_s);
    addEntry(*meeting, u"Cut travel"_s, VLMeetingEntry::Note, budget.get());
    addEntry(*meeting, u"Old item"_s, VLMeetingEntry::Note, dropped.get());
    changeSettings(VLReportMeetingMinutes, [](KXPrintInfo& settings) {
        // Mode 1 groups the entries by agenda item. The agenda itself is switched off, so that its
        // own band and rows do not mix with the groups.
        settings.setEntriesGroupingMode(1);
        settings.setDrawsAgenda(false);
    });

    const auto view = layOut<VLMeetingMinutesPrintView>(meeting);
    QStringList order;
    // Keeps the bands and the four entry rows; headings, lines and other parts drop out.
    for (const QString& text : partTexts(*view)) {
        if (text.startsWith(u"SectionHeader"_s) || text.contains(u"| Hire"_s) ||
            text.contains(u"| Loose"_s) || text.contains(u"| Cut"_s) || text.contains(u"| Old"_s))
            order << text;
    }
    const QString open = VLMeetingEntry().localizedStateString();
    // The printed number is uid + 1, so "Cut travel", added third, shows 4. The return type is
    // spelled out because Qt's + may yield a builder expression that refers to its operands, and
    // those would be gone after the return.
    const auto row = [&open](const QString& title, int uid) -> QString {
        return u"Table \" | "_s + open + u" | "_s + title + u" | "_s + QString::number(uid + 1) +
               u'"';
    };
    EXPECT_EQ(order, QStringList({u"SectionHeader \"Budget\""_s, row(u"Cut travel"_s, 3),
                                  u"SectionHeader \"Staffing\""_s, row(u"Hire two"_s, 1),
                                  u"SectionHeader \"Unassigned\""_s, row(u"Loose end"_s, 2),
                                  row(u"Old item"_s, 4)}));
}

TEST_F(MeetingReportViewTest, MeetingEntriesFollowThePerformOrderChosenEntriesTheirOwn)
{
    const auto meeting = addMeeting();
    // Within both types the titles are added against the alphabet, so that sorting has something
    // to change.
    addEntry(*meeting, u"beta"_s);
    addEntry(*meeting, u"Alpha"_s);
    addEntry(*meeting, u"gamma"_s, VLMeetingEntry::Note);
    addEntry(*meeting, u"Delta"_s, VLMeetingEntry::Note);
    // The minutes take their order from this setting of the perform display, here by title.
    project().displayConfig().configPerform().setEntriesSortDescriptors(
        {VLSortDescriptor(u"title"_s, true)});
    // Takes the name between the quotes of a band and the third piece of an entry row: Table " |
    // Waiting | beta | 2" splits at " | " into Table ", Waiting, beta and 2", which gives beta.
    // Column headings start with a filled cell and are passed over.
    const auto titles = [](const KXPrintView& view) {
        QStringList shown;
        for (const QString& text : partTexts(view)) {
            if (text.startsWith(u"SectionHeader"_s))
                shown << text.section(u'"', 1, 1);
            else if (text.startsWith(u"Table \" | "_s))
                shown << text.section(u" | "_s, 2, 2);
        }
        return shown;
    };
    EXPECT_EQ(titles(*layOut<VLMeetingMinutesPrintView>(meeting)),
              QStringList({u"Issue"_s, u"Alpha"_s, u"beta"_s, u"Note"_s, u"Delta"_s, u"gamma"_s}));

    // Chosen entries keep the order they were given in.
    const auto chosen = KXPrintView::create<VLMeetingEntriesPrintView>(
        &project(), QList{meeting->entries()[2], meeting->entries()[3]}, u"Chosen"_s);
    // Laying out the minutes sorted what was printed, not the meeting's own list; had the list
    // been sorted by title, "Delta" would stand here.
    ASSERT_EQ(meeting->entries()[2]->title(), u"gamma"_s);
    EXPECT_EQ(titles(*chosen), QStringList({u"Note"_s, u"gamma"_s, u"Delta"_s}));
}

TEST_F(MeetingReportViewTest, EntriesGroupedByTypeOpenWithTheTypeImageOnTheBand)
{
    const auto meeting = addMeeting();
    // The note is added before the decision, yet the decision's band comes first: groups follow
    // the type and not the order of adding.
    addEntry(*meeting, u"Write it down"_s, VLMeetingEntry::Note);
    addEntry(*meeting, u"Go ahead"_s, VLMeetingEntry::Decision);
    // Dark accent colour: the bands are dark and show white pictures.
    changeSettings(VLReportMeetingMinutes,
                   [](KXPrintInfo& settings) { settings.setHighlightColor(QColor(20, 30, 90)); });

    const auto view = layOut<VLMeetingMinutesPrintView>(meeting);
    std::vector<VLPrintingPartSectionHeader*> bands;
    for (VLPrintingPart* part : allParts(*view)) {
        if (auto* band = dynamic_cast<VLPrintingPartSectionHeader*>(part))
            bands.push_back(band);
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0]->text(), VLMeetingInvitationPrintView::localizedEntryTypeName(1));
    EXPECT_EQ(bands[1]->text(), u"Note"_s);
    // Style 1 belongs to the dark band, and the same value asks imageForEntryType() for the white
    // picture.
    EXPECT_EQ(bands[1]->backgroundStyle(), 1);
    const QImage white = VLMeetingInvitationPrintView::imageForEntryType(2, 1);
    ASSERT_FALSE(white.isNull());
    // Copies of a QImage share their cache key until one is changed, so equal keys show that the
    // band holds this very picture.
    EXPECT_EQ(bands[1]->image().cacheKey(), white.cacheKey());
    EXPECT_NE(white.cacheKey(), VLMeetingInvitationPrintView::imageForEntryType(2, 0).cacheKey());
    // Types and states end at different numbers: type 4 has no picture, while state 4 still has
    // one and state 5 has none.
    EXPECT_TRUE(VLMeetingInvitationPrintView::imageForEntryType(4, 0).isNull());
    EXPECT_FALSE(VLMeetingInvitationPrintView::imageForEntryState(4).isNull());
    EXPECT_TRUE(VLMeetingInvitationPrintView::imageForEntryState(5).isNull());
}

TEST_F(MeetingReportViewTest, DueDateAndResponsibleRowsAppearOnlyWithEitherOfThem)
{
    const auto meeting = addMeeting();
    const auto responsibleOnly = addEntry(*meeting, u"Call the bank"_s);
    responsibleOnly->setResponsible(person(u"Ada"_s, u"Adler"_s));
    responsibleOnly->setNotes(u"Before Friday"_s);
    const auto dueOnly = addEntry(*meeting, u"Send minutes"_s);
    dueOnly->setDueDate(wallClock(2026, 3, 20));
    addEntry(*meeting, u"Bare"_s);

    const auto view = layOut<VLMeetingEntriesPrintView>(meeting);
    const QStringList texts = partTexts(*view);
    // The uids are 1, 2 and 3, so the rows show the numbers 2, 3 and 4.
    const qsizetype first = texts.indexOf(u"Table \" | Waiting | Call the bank | 2\""_s);
    ASSERT_GE(first, 0) << pageModelDump(*view).toStdString();
    // The first entry has no due date, so its "Due Date" heading stays empty, while "Responsible"
    // is printed for the second entry even with an empty cell below it. Notes come after these
    // rows, and the column heading is repeated after the line that parts two entries.
    EXPECT_EQ(texts.mid(first + 1, 9),
              QStringList({u"Table \" | Responsible\""_s, u"Table \" | Ada Adler\""_s,
                           u"Text \"Description\""_s, u"Text \"Before Friday\""_s, u"Line \"\""_s,
                           u"Table \"State | Title | No.\""_s,
                           u"Table \" | Waiting | Send minutes | 3\""_s,
                           u"Table \"Due Date | Responsible\""_s, u"Table \"Mar 20, 2026 | \""_s}));
    // An entry with neither value goes straight from heading to row, without the extra pair of
    // rows, and as the last one it has no line after it.
    EXPECT_EQ(texts.mid(first + 10, 3),
              QStringList({u"Line \"\""_s, u"Table \"State | Title | No.\""_s,
                           u"Table \" | Waiting | Bare | 4\""_s}));
    EXPECT_EQ(texts.size(), first + 13);
    // Three parts after the entry's row stands the "Description" label of its notes.
    EXPECT_EQ(allParts(*view)[size_t(first) + 3]->marginLeft(), 102);
    // A print job lays out the same entries of the same meeting.
    EXPECT_EQ(partTexts(*view->printViewForPrinting()), texts);
}

TEST_F(MeetingReportViewTest, EmptyReportsShowOnlyTheirTitles)
{
    changeSettings(VLReportMeetingEntries,
                   [](KXPrintInfo& settings) { settings.setTitle(u"Open Issues"_s); });
    // The settings' title heads the page, and the text given here follows below the line and also
    // names the print job. With no entries there is neither a band nor a table.
    const auto entries = KXPrintView::create<VLMeetingEntriesPrintView>(
        &project(), QList<std::shared_ptr<VLMeetingEntry>>(), u"Week 10"_s);
    EXPECT_EQ(partTexts(*entries),
              QStringList({u"Text \"Open Issues\""_s, u"Line \"\""_s, u"Text \"Week 10\""_s}));
    EXPECT_EQ(entries->printJobTitle(), u"Week 10"_s);
    EXPECT_EQ(partTexts(*entries->printViewForPrinting()), partTexts(*entries));
    EXPECT_EQ(entries->titleFont().pointSizeF(), 24);

    // Over the project alone the meeting reports keep to their title.
    const auto invitation = KXPrintView::create<VLMeetingInvitationPrintView>(&project());
    // The title and the line are all that is left without a meeting. The title's size differs
    // between the reports, 36 points here against 24 for the entry list.
    EXPECT_EQ(partTexts(*invitation).size(), 2);
    EXPECT_EQ(invitation->titleFont().pointSizeF(), 36);
}

TEST_F(MeetingReportViewTest, AttachmentsListMailedFilesOfTheMeetingThenOfTheEntries)
{
    const auto meeting = addMeeting();
    // Of the four files one is not meant for mail, one is deleted from the disk after it was
    // attached and one is an invitation document. Each is left out for its own reason, and
    // budget.txt remains.
    const auto notMailed = attachFile(*meeting, u"private.txt"_s);
    notMailed->setIncludeInEmails(false);
    const auto mailed = attachFile(*meeting, u"budget.txt"_s);
    const auto missing = attachFile(*meeting, u"gone.txt"_s);
    QFile::remove(missing->filePath());
    const auto invitationDocument = attachFile(*meeting, u"invitation.pdf"_s);
    invitationDocument->setType(VLAttachmentItem::InvitationPdf);
    meeting->attachments() << notMailed << mailed << missing << invitationDocument;
    const auto entry = addEntry(*meeting, u"Plan"_s);
    entry->attachments() << attachFile(*entry, u"plan.txt"_s);

    // Collects the parts between the "Attachments" band and the next band or the end.
    const auto titles = [](const KXPrintView& view) {
        QStringList rows;
        bool inSection = false;
        for (const QString& text : partTexts(view)) {
            if (text.startsWith(u"SectionHeader"_s))
                inSection = text == u"SectionHeader \"Attachments\""_s;
            else if (inSection)
                rows << text;
        }
        return rows;
    };
    // The invitation lists no entries, so neither their attachments.
    EXPECT_EQ(titles(*layOut<VLMeetingInvitationPrintView>(meeting)),
              QStringList({u"Table \"2 |  | budget.txt\""_s}));
    // Files of the entries come after the meeting's own and have an empty number cell.
    EXPECT_EQ(titles(*layOut<VLMeetingMinutesPrintView>(meeting)),
              QStringList({u"Table \"2 |  | budget.txt\""_s, u"Table \" |  | plan.txt\""_s}));
}

TEST_F(MeetingReportViewTest, DateFieldsShowTheInvitationDateOnceThereIsOne)
{
    const auto meeting = addMeeting();
    // The name is given in lower case here and in mixed case for the time below; the field lookup
    // answers both.
    const auto dateField = [](const KXPrintView& view) {
        return view.displayValueForPrintField(u"kxprintsystemdate"_s, nullptr);
    };
    // Without an invitation date the field falls back to the fixture's clock.
    EXPECT_EQ(dateField(*layOut<VLMeetingInvitationPrintView>(meeting)), u"Mar 4, 2026"_s);
    meeting->setInvitationDate(wallClock(2026, 2, 27, 16, 45));
    // The list holds shared pointers to the common base, because the two views differ in type and
    // elements of an initializer_list can only be copied, which a unique_ptr does not allow.
    for (const auto& view : std::initializer_list<std::shared_ptr<KXPrintView>>{
             layOut<VLMeetingInvitationPrintView>(meeting),
             layOut<VLMeetingMinutesPrintView>(meeting)}) {
        EXPECT_EQ(dateField(*view), u"Feb 27, 2026"_s);
        EXPECT_EQ(view->displayValueForPrintField(u"KXPrintSystemTime"_s, nullptr), u"4:45 PM"_s);
    }
}

TEST_F(MeetingReportViewTest, ProjectLooksUpReportViewsByName)
{
    const auto meeting = addMeeting();
    EXPECT_TRUE(dynamic_cast<VLMeetingMinutesPrintView*>(
        project().printViewForReportAndMeeting(VLReportMeetingMinutes, meeting).get()));
    const auto invitation = project().printViewForReportAndMeeting(VLReportInvitation, meeting);
    ASSERT_TRUE(invitation);
    // The cast to the minutes view succeeds above and has to fail here, which shows that the name
    // picks the class.
    EXPECT_FALSE(dynamic_cast<VLMeetingMinutesPrintView*>(invitation.get()));
    EXPECT_EQ(invitation->meeting(), meeting);
    EXPECT_GT(invitation->pageCount(), 0);
    const auto entries = project().printViewForReport(VLReportMeetingEntries);
    ASSERT_TRUE(dynamic_cast<VLMeetingEntriesPrintView*>(entries.get()));
    // Asked for by report name alone, the view belongs to the project and has no meeting.
    EXPECT_FALSE(entries->meeting());
    // A name that no report goes by gives a null pointer.
    EXPECT_FALSE(project().printViewForReport(u"VLReportBudget"_s));

    ReportViewFactory::setShared(nullptr);
    // EXPECT and not ASSERT, so that after a failure the next line still puts back the shared
    // factory that was taken away above.
    EXPECT_FALSE(project().printViewForReport(VLReportInvitation));
    installMeetingReports();
}

} // namespace
