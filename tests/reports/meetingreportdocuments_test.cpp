/*
 * Checks the PDF documents made for meetings, mainly the invitation and the minutes: their
 * content, titles and dates, their undo steps, and what stays in place when making one fails. Most
 * tests go through the document, which writes the PDF and attaches it to the meeting; titles and
 * the writing of a single file are also asked of MeetingReportDocuments directly. Expected dates
 * come from the clock that the base fixture sets. Where undo steps matter, finishStep() must close
 * the open step before the next action, so that undo takes back one report and not the changes
 * before it.
 */
#include "meetingreporttestsupport.h"

#include "kit/kxerror.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/layout/vlmeetinginvitationprintview.h"
#include "tests/document/legacyfilewriter.h"
#include "tests/document/undotestsupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

class MeetingReportDocumentsTest : public MeetingReportTest
{
protected:
    // A meeting of the document with two participants, its adding closed as an undo step.
    std::shared_ptr<VLMeeting> plannedMeeting(const QString& name = u"Steering Committee"_s)
    {
        const auto meeting = addMeeting(name);
        invite(*meeting, person(u"Ada"_s, u"Adler"_s));
        invite(*meeting, person(u"Ben"_s, u"Berger"_s));
        finishStep();
        return meeting;
    }

    // ASSERT_TRUE leaves this helper alone; the failure is recorded, but the calling test goes on.
    void finishStep() { ASSERT_TRUE(closeEventGroup(document.undoManager())); }

    // Margins that leave the report no room, so that it cannot be laid out.
    void leaveMinutesNoRoom()
    {
        // A top margin of 900 is more than the 842 points of the page's height. The other reports
        // keep their margins.
        changeSettings(VLReportMeetingMinutes,
                       [](KXPrintInfo& settings) { settings.setMarginTop(900); });
    }
};

TEST_F(MeetingReportDocumentsTest, InvitationIsARealPdfAttachmentThatUndoAndRedoSwap)
{
    const auto meeting = plannedMeeting();
    KXError error;
    ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error))
        << error.localizedDescription().toStdString();
    finishStep();
    const auto first = meeting->lastInvitation();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type(), VLAttachmentItem::InvitationPdf);
    EXPECT_FALSE(first->includeInEmails());
    // The title is put together from the meeting's name, the report's title and the day the clock
    // shows, and ends in .pdf.
    EXPECT_EQ(first->title(), u"Steering Committee, Invitation Mar 4, 2026.pdf"_s);
    EXPECT_EQ(meeting->invitationDate(), wallClock(2026, 3, 4, 10, 0));
    EXPECT_FALSE(meeting->needNewInvitation());

    const QString path = first->filePath();
    EXPECT_EQ(pdfInfo(path).value(u"Pages"_s), u"1"_s);
    EXPECT_EQ(pdfInfo(path).value(u"Title"_s), u"Steering Committee, Invitation"_s);
    const QString text = pdfText(path);
    for (const QString& expected :
         {u"Invitation"_s, u"Steering Committee"_s, u"Ada Adler"_s, u"Ben Berger"_s})
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();

    // The clock moves on by a day, so that the second invitation's date can be told from the first
    // one's. The base fixture's destructor clears the provider again.
    kx::Clock::setNowProvider([] { return wallClock(2026, 3, 5, 8, 0); });
    ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error));
    finishStep();
    const auto second = meeting->lastInvitation();
    ASSERT_NE(second, first);
    // A new invitation takes the place of the old one among the attachments instead of standing
    // beside it.
    EXPECT_FALSE(meeting->attachments().contains(first));

    // One undo brings back the attachment and the date together. The comparison is between shared
    // pointers, so the very same attachment object must return, not an equal copy.
    document.undoManager().undo();
    EXPECT_EQ(meeting->lastInvitation(), first);
    EXPECT_EQ(meeting->invitationDate(), wallClock(2026, 3, 4, 10, 0));
    EXPECT_TRUE(meeting->attachments().contains(first));
    EXPECT_FALSE(meeting->attachments().contains(second));
    document.undoManager().redo();
    EXPECT_EQ(meeting->lastInvitation(), second);
    EXPECT_EQ(meeting->invitationDate(), wallClock(2026, 3, 5, 8, 0));
}

TEST_F(MeetingReportDocumentsTest, NewReportSettingsLeaveInvitationsStaleExceptArchivedOnes)
{
    const auto active = plannedMeeting();
    const auto archived = plannedMeeting(u"Closing"_s);
    KXError error;
    ASSERT_TRUE(document.meetingMakeInvitation(active, &error));
    ASSERT_TRUE(document.meetingMakeInvitation(archived, &error));
    // Both meetings have a current invitation at this point; the state is the one difference
    // between them when the settings change.
    archived->setState(VLMeeting::Archived);
    finishStep();

    auto settings = project().printInfoForReport(VLReportInvitation)->copy();
    settings->setTitle(u"Einladung"_s);
    // Goes through the document and not through changeSettings(), because the effect of this call
    // on the meetings is what is tested.
    document.changeProjectPrintInfo(*settings);
    EXPECT_TRUE(active->needNewInvitation());
    EXPECT_FALSE(archived->needNewInvitation());
    EXPECT_EQ(MeetingReportDocuments::invitationTitle(*active), u"Steering Committee, Einladung"_s);
}

TEST_F(MeetingReportDocumentsTest, TitlesFallBackToTheDefaultWhenTheSettingsTitleIsBlank)
{
    const auto meeting = addMeeting(u"Review"_s);
    changeSettings(VLReportMeetingMinutes,
                   [](KXPrintInfo& settings) { settings.setTitle(u"  \t"_s); });
    // A title of blanks and a tab counts as empty and gives way to "Meeting Minutes", while "Call"
    // below is used as it is.
    EXPECT_EQ(MeetingReportDocuments::meetingMinutesTitle(*meeting), u"Review, Meeting Minutes"_s);
    changeSettings(VLReportInvitation, [](KXPrintInfo& settings) { settings.setTitle(u"Call"_s); });
    EXPECT_EQ(MeetingReportDocuments::invitationTitle(*meeting), u"Review, Call"_s);
}

TEST_F(MeetingReportDocumentsTest, MeetingNamedLikeAPathStillGetsItsInvitationInItsFolder)
{
    // Slashes and ".." in the name would point to other folders if they were taken into a file
    // path unchanged.
    const auto meeting = plannedMeeting(u"Q3/Q4 ../Review"_s);
    KXError error;
    ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error))
        << error.localizedDescription().toStdString();
    const auto invitation = meeting->lastInvitation();
    ASSERT_TRUE(invitation);
    // The slash is gone from the attachment's title, while the printed page still shows the name
    // as it was entered.
    EXPECT_FALSE(invitation->title().contains(u'/'));
    EXPECT_TRUE(QFileInfo(invitation->filePath()).isFile());
    EXPECT_TRUE(pdfText(invitation->filePath()).contains(u"Q3/Q4 ../Review"_s));
}

TEST_F(MeetingReportDocumentsTest, MinutesThatCannotBeWrittenKeepThePreviousMinutes)
{
    const auto meeting = plannedMeeting();
    KXError error;
    ASSERT_TRUE(document.meetingMakeMeetingMinutes(meeting, &error));
    finishStep();
    const auto minutes = meeting->lastMeetingMinutes();
    // The date and the number of undo steps are noted before the failing attempt, to be compared
    // after it.
    const QDateTime minuted = meeting->minutedDate();
    ASSERT_TRUE(minutes);
    EXPECT_TRUE(pdfText(minutes->filePath()).contains(u"Meeting Minutes"_s));
    const qsizetype steps = document.undoManager().numberOfUndoActions();

    leaveMinutesNoRoom();
    EXPECT_FALSE(document.meetingMakeMeetingMinutes(meeting, &error));
    EXPECT_EQ(error.domain(), VLMeetingReportRenderer::errorDomain);
    EXPECT_EQ(error.code(), MeetingReportDocuments::LayoutFailed);
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // Gives work that is still queued the chance to run, so that a late change to the meeting or
    // the undo steps would show in the checks below.
    spinEventLoop();
    EXPECT_EQ(meeting->lastMeetingMinutes(), minutes);
    EXPECT_EQ(meeting->minutedDate(), minuted);
    EXPECT_TRUE(meeting->attachments().contains(minutes));
    EXPECT_TRUE(QFileInfo(minutes->filePath()).isFile());
    // The failed attempt must not leave an undo step behind that would take back nothing.
    EXPECT_EQ(document.undoManager().numberOfUndoActions(), steps);
}

TEST_F(MeetingReportDocumentsTest, UnwritablePdfIsAnError)
{
    const auto meeting = addMeeting();
    MeetingReportDocuments renderer;
    KXError error;
    // Writes straight to a path, without attaching anything. The folder does not exist, and the
    // message has to name the path that failed.
    EXPECT_FALSE(renderer.writePdf(VLMeetingReportRenderer::Report::Invitation, *meeting,
                                   u"/nonexistent-folder/invitation.pdf"_s, &error));
    EXPECT_EQ(error.code(), MeetingReportDocuments::WriteFailed);
    EXPECT_TRUE(error.localizedDescription().contains(u"/nonexistent-folder/invitation.pdf"_s));
}

TEST_F(MeetingReportDocumentsTest, LongEntryListPdfHoldsEveryEntryOnTheLaidOutPages)
{
    QList<std::shared_ptr<VLMeetingEntry>> entries;
    for (int index = 1; index <= 200; ++index) {
        // The types run through 0 to 3. The closing "end" keeps "Entry title 1 end" from being
        // found in "Entry title 10 end", so each title can be counted exactly.
        auto entry = newEntry(u"Entry title %1 end"_s.arg(index), index % 4);
        entry->setNotes(u"First line of the notes\nSecond line\nThird line"_s);
        // 1 + index % 28 stays within 1 to 28, which are valid days of April.
        entry->setDueDate(wallClock(2026, 4, 1 + index % 28));
        entry->setResponsible(person(u"Ada"_s, u"Adler"_s));
        entries << entry;
    }
    const auto view =
        KXPrintView::create<VLMeetingEntriesPrintView>(&project(), entries, u"All entries"_s);
    // With more than ten pages the list crosses many page breaks, where an entry could get lost or
    // be printed twice.
    ASSERT_GT(view->pageCount(), 10);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"entries.pdf"_s);
    ASSERT_TRUE(view->generatePdfDataAtURL(QUrl::fromLocalFile(path)));

    EXPECT_EQ(pdfInfo(path).value(u"Pages"_s), QString::number(view->pageCount()));
    const QString text = pdfText(path);
    for (int index = 1; index <= 200; ++index) {
        const QString title = u"Entry title %1 end"_s.arg(index);
        EXPECT_EQ(text.count(title), 1) << title.toStdString();
    }
}

TEST_F(MeetingReportDocumentsTest, LegacyVersion14MeetingGetsItsInvitationDatedWhenItWasSent)
{
    // Serves only to produce the meeting's XML for the file. It carries an invitation date but no
    // invitation attachment.
    VLMeeting stored;
    stored.setUid(1);
    stored.setName(u"Kick-off"_s);
    stored.setState(2);
    stored.setInvitationDate(wallClock(2014, 5, 6, 14, 0));
    LegacyFileWriter writer;
    writer.setProject(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project>\r\n"
                      u"  <SaveVersion>14</SaveVersion>\r\n  <MeetingUids>1</MeetingUids>\r\n"
                      u"</Project>\r\n"_s);
    writer.setMeeting(1, stored.xmlString());
    QTemporaryDir folder;
    const QString path = folder.filePath(u"Old.vlmd"_s);
    ASSERT_TRUE(writer.write(path));

    // A document separate from the fixture's own, so what it holds comes from the file alone.
    VLDocument legacy;
    KXError error;
    ASSERT_TRUE(legacy.readFromPath(path, VLDocument::legacyType, &error))
        << error.localizedDescription().toStdString();
    const auto meeting = legacy.project()->meetingWithUID(1);
    ASSERT_TRUE(meeting);
    // Reading the file has made the invitation. It is dated with the stored day in 2014, not with
    // the day in 2026 that the fixture's clock shows.
    const auto invitation = meeting->lastInvitation();
    ASSERT_TRUE(invitation);
    EXPECT_EQ(meeting->invitationDate(), wallClock(2014, 5, 6, 14, 0));
    EXPECT_TRUE(invitation->title() == u"Kick-off, Invitation May 6, 2014.pdf"_s)
        << invitation->title().toStdString();
    EXPECT_TRUE(pdfText(invitation->filePath()).contains(u"Kick-off"_s));
    // Adding the invitation while reading does not mark the meeting as changed.
    EXPECT_FALSE(meeting->changed());
}

} // namespace
