/*
 * Gives the meeting report tests a project document, a fixed clock and helpers that build
 * meetings, people, agenda items, entries and attachments in code. The helpers return shared
 * pointers, so a test can go on filling an object before it lays out a view. Once a view is laid
 * out, partTexts() and allParts() flatten its pages in the same order, so an index found in the
 * texts also picks the part itself. The clock is shared by the whole process, so the fixture
 * clears it when it goes.
 */
#pragma once

#include "reportlayouttestsupport.h"

#include "kit/kxclock.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/layout/pagemodeldump.h"

#include <QFile>
#include <QTemporaryDir>

// A wall-clock time on the GMT clock, as records store it.
inline QDateTime wallClock(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// A project document with the meeting reports installed, set in DejaVu Sans on A4, and
// meetings built in code. Now is 4 March 2026, 10:00.
class MeetingReportTest : public ::testing::Test
{
protected:
    MeetingReportTest()
    {
        installMeetingReports();
        kx::Clock::setNowProvider([] { return wallClock(2026, 3, 4, 10, 0); });
        for (const QString& report :
             {VLReportInvitation, VLReportMeetingMinutes, VLReportMeetingEntries}) {
            changeSettings(report, [](KXPrintInfo& settings) {
                // With font and paper given here, text widths and page breaks do not hang on the
                // stored defaults. A4 is 595 x 842 points.
                settings.setFontFamily(u"DejaVu Sans"_s);
                settings.setPaperSizePaperName(QSizeF(595, 842), u"A4"_s);
            });
        }
    }
    // Clears the provider even after a test has set one of its own, so no later test sees a fixed
    // time.
    ~MeetingReportTest() override { kx::Clock::setNowProvider({}); }

    VLProject& project() { return *document.project(); }

    // Changes the stored settings of a report.
    void changeSettings(const QString& report, const std::function<void(KXPrintInfo&)>& change)
    {
        // The change is made on a copy, which is then handed back to the project. This goes past
        // the document, unlike changeProjectPrintInfo().
        auto settings = project().printInfoForReport(report)->copy();
        change(*settings);
        project().setPrintInfoForReport(*settings, report);
    }

    std::shared_ptr<VLMeeting> addMeeting(const QString& name = u"Steering Committee"_s)
    {
        // The meeting gets its project, uid, state, name and times first and goes to the document
        // last, so the document receives it complete. Undo is not closed here; that is left to the
        // caller.
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&project());
        meeting->setUid(project().nextMeetingId());
        meeting->setState(VLMeeting::Active);
        meeting->setName(name);
        meeting->setStart(wallClock(2026, 3, 10, 9, 0));
        meeting->setFinish(wallClock(2026, 3, 10, 11, 0));
        meeting->makeDisplayName();
        document.addMeeting(meeting);
        return meeting;
    }

    // The person points to the project but is not entered in it; whoever takes the pointer, such
    // as invite() or an entry's responsible, keeps the person alive.
    std::shared_ptr<VLParticipant> person(const QString& firstName, const QString& lastName,
                                          const QString& company = {})
    {
        auto participant = std::make_shared<VLParticipant>();
        participant->setProject(&project());
        participant->setFirstName(firstName);
        participant->setLastName(lastName);
        participant->setCompany(company);
        participant->setDisplayName(firstName + u' ' + lastName);
        return participant;
    }

    // Links a person to the meeting and appends the new member. With the default presence of 0 the
    // reports print "Present".
    std::shared_ptr<VLMeetingParticipant> invite(VLMeeting& meeting,
                                                 std::shared_ptr<VLParticipant> participant,
                                                 const QString& notes = {}, int presence = 0)
    {
        auto member = std::make_shared<VLMeetingParticipant>();
        member->setMeeting(&meeting);
        member->setParticipant(std::move(participant));
        member->setNotes(notes);
        member->setState(presence);
        meeting.participants().append(member);
        return member;
    }

    static void addObjectives(VLMeeting& meeting, const QStringList& titles)
    {
        for (const QString& title : titles) {
            auto objective = std::make_shared<VLMeetingObjective>();
            objective->setMeeting(&meeting);
            objective->setTitle(title);
            meeting.objectives().append(objective);
        }
    }

    static std::shared_ptr<VLMeetingAgendaItem> addAgendaItem(VLMeeting& meeting,
                                                              const QString& title)
    {
        auto item = std::make_shared<VLMeetingAgendaItem>();
        item->setMeeting(&meeting);
        item->setUid(meeting.nextAgendaItemId());
        item->setTitle(title);
        meeting.agendaItems().append(item);
        return item;
    }

    // An entry of the meeting, linked to the agenda item when one is given.
    std::shared_ptr<VLMeetingEntry> addEntry(VLMeeting& meeting, const QString& title,
                                             int type = VLMeetingEntry::Issue,
                                             VLMeetingAgendaItem* item = nullptr)
    {
        auto entry = newEntry(title, type);
        // A null item leaves the entry unassigned. The item need not be in the meeting's agenda,
        // which the grouping test makes use of.
        entry->setMeetingAgendaItem(&meeting, item);
        meeting.entries().append(entry);
        return entry;
    }

    // Makes an entry that belongs to the project but to no meeting; addEntry() builds on it.
    std::shared_ptr<VLMeetingEntry> newEntry(const QString& title, int type = 0)
    {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project());
        // Uids start at 1 and count on within a test. The reports print uid + 1, so the first
        // entry shows as number 2.
        entry->setUid(quint64(++m_lastEntryUid));
        entry->setTitle(title);
        entry->setType(type);
        return entry;
    }

    // An attachment made from a new file of that name, kept in the project.
    std::shared_ptr<VLAttachmentItem> attachFile(VLAttachmentItemParent& parent,
                                                 const QString& fileName)
    {
        // The file has to exist before the attachment is made from it. The new attachment is
        // returned without being added to the parent's list; the test does that.
        const QString path = m_files.filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("attached");
        file.close();
        auto attachment = VLAttachmentItem::create(&parent, project().nextAttachmentId(),
                                                   QUrl::fromLocalFile(path), fileName);
        EXPECT_TRUE(attachment);
        return attachment;
    }

    // The kind and text of every part, page by page, without frames.
    static QStringList partTexts(const KXPrintView& view)
    {
        QStringList parts;
        // A part becomes its kind followed by its text in quotes, with a table's cells parted by "
        // | ", as in Table "1 | Budget".
        for (const VLPrintingPart* part : allParts(view))
            parts << part->kindName() + u" \""_s + part->text() + u'"';
        return parts;
    }

    // The parts stay owned by their pages, so the pointers are good for as long as the view lives.
    static std::vector<VLPrintingPart*> allParts(const KXPrintView& view)
    {
        std::vector<VLPrintingPart*> parts;
        for (const auto& page : view.pages()) {
            for (const auto& part : page->printingParts())
                parts.push_back(part.get());
        }
        return parts;
    }

    VLDocument document;

private:
    QTemporaryDir m_files;
    int m_lastEntryUid = 0;
};
