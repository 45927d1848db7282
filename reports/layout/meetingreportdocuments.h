#pragma once

#include "document/reportviewfactory.h"
#include "model/vlmeetingreportrenderer.h"

#include <memory>

class VLMeetingInvitationPrintView;
class VLMeetingMinutesPrintView;

// The invitation and minutes documents of a meeting as the reports make them: their titles
// and the report views their PDFs are written from. Mails and previews use these too.
class MeetingReportDocuments final : public VLMeetingReportRenderer
{
public:
    // "<meeting name>, <report title>", the title from the project's stored settings of the
    // kind, or the localised default title when that is blank.
    static QString invitationTitle(const VLMeeting& meeting);
    static QString meetingMinutesTitle(const VLMeeting& meeting);
    // A new report over the meeting, laid out with the project's stored settings of its kind.
    static std::unique_ptr<VLMeetingInvitationPrintView>
    invitationPrintView(const VLMeeting& meeting);
    static std::unique_ptr<VLMeetingMinutesPrintView>
    meetingMinutesPrintView(const VLMeeting& meeting);

    QString documentTitle(Report report, const VLMeeting& meeting) const override;
    // Lays the report out and writes it; the error tells why nothing was written.
    bool writePdf(Report report, const VLMeeting& meeting, const QString& path,
                  KXError* error) const override;

    // The error when the report has no pages, its file cannot be written or its pages cannot be
    // printed.
    enum ErrorCode : int { LayoutFailed = 2, WriteFailed = 3, PrintFailed = 4 };
};

// The report views a project hands out by report name.
class ProjectReportViews final : public ReportViewFactory
{
public:
    std::shared_ptr<KXPrintView>
    printViewForReport(const QString& reportName, VLProject& project,
                       const std::shared_ptr<VLMeeting>& meeting) const override;
};

// The errors of a report whose file could not be written to the path, and of one whose pages
// could not be printed.
KXError reportNotWrittenError(const QString& path);
KXError reportNotPrintedError();

// The localised default title of a report kind, as documents, tiles and file names show it;
// empty for other report names.
QString defaultReportTitle(const QString& reportName);

// Makes these the meetings' renderer and the projects' report views. The application calls it
// at start-up, report tests before they make documents; calling it again changes nothing.
void installMeetingReports();
