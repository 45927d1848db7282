/*
 * Turns a meeting into titled report views and PDF files, and hands out the same kinds of view by
 * report name. Views are created from the meeting's project and a shared pointer to the meeting,
 * while titles combine the meeting's name with a stored or default title. Errors are built here
 * with localised text under one error domain, also for failures to print. installMeetingReports()
 * has to run before the shared renderer and view factory lead to these classes.
 */
#include "reports/layout/meetingreportdocuments.h"

#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "reports/layout/vlmeetingentriesprintview.h"
#include "reports/layout/vlmeetingminutesprintview.h"
#include "reportsettings/kxprintinfo.h"

#include <QHash>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

QString docsText(const QString& key)
{
    return Strings::text(u"VLMeetingDocsStrings"_s, key);
}

// Null when the meeting's project is not a VLProject; the title then falls back to the default.
VLProject* projectOf(const VLMeeting& meeting)
{
    return dynamic_cast<VLProject*>(meeting.project());
}

// The meeting as a view holds it. A meeting that no shared pointer owns is held without
// ownership; the view then must not outlive it.
std::shared_ptr<VLMeeting> heldMeeting(const VLMeeting& meeting)
{
    // The views take a pointer to a non-const meeting, so the const is cast away here.
    auto* const held = const_cast<VLMeeting*>(&meeting);
    if (auto owned = held->weak_from_this().lock())
        return owned;
    // The aliasing constructor with an empty owner gives a pointer that reaches the meeting but
    // counts no references and never deletes it.
    return std::shared_ptr<VLMeeting>(std::shared_ptr<VLMeeting>(), held);
}

QString documentTitleOf(const VLMeeting& meeting, const QString& reportName)
{
    const VLProject* const project = projectOf(meeting);
    const auto settings = project ? project->printInfoForReport(reportName) : nullptr;
    QString title = settings ? settings->title() : QString();
    // A missing project, missing settings and a title of nothing but spaces all arrive here as
    // blank.
    if (kx::isNullOrEmpty(title.trimmed()))
        title = defaultReportTitle(reportName);
    // Both values go into one arg() call, so a "%2" inside a meeting's name stays as it is instead
    // of being replaced by the title.
    return u"%1, %2"_s.arg(meeting.name(), title);
}

} // namespace

QString MeetingReportDocuments::invitationTitle(const VLMeeting& meeting)
{
    return documentTitleOf(meeting, VLReportInvitation);
}

QString MeetingReportDocuments::meetingMinutesTitle(const VLMeeting& meeting)
{
    return documentTitleOf(meeting, VLReportMeetingMinutes);
}

std::unique_ptr<VLMeetingInvitationPrintView>
MeetingReportDocuments::invitationPrintView(const VLMeeting& meeting)
{
    return KXPrintView::create<VLMeetingInvitationPrintView>(projectOf(meeting),
                                                             heldMeeting(meeting));
}

std::unique_ptr<VLMeetingMinutesPrintView>
MeetingReportDocuments::meetingMinutesPrintView(const VLMeeting& meeting)
{
    return KXPrintView::create<VLMeetingMinutesPrintView>(projectOf(meeting), heldMeeting(meeting));
}

QString MeetingReportDocuments::documentTitle(Report report, const VLMeeting& meeting) const
{
    // Any report other than the invitation counts as the minutes, and writePdf() chooses its view
    // by the same test, so title and content match.
    return report == Report::Invitation ? invitationTitle(meeting) : meetingMinutesTitle(meeting);
}

bool MeetingReportDocuments::writePdf(Report report, const VLMeeting& meeting, const QString& path,
                                      KXError* error) const
{
    std::unique_ptr<KXPrintView> view;
    if (report == Report::Invitation)
        view = invitationPrintView(meeting);
    else
        view = meetingMinutesPrintView(meeting);
    view->setPrintJobTitle(documentTitle(report, meeting));
    // An empty report returns before the path is used, so this failure leaves a file already there
    // untouched.
    if (view->pageCount() == 0) {
        // The view's own message is preferred, as it is about the actual failure; the general text
        // serves when the view has no error but also no pages.
        const QString reason =
            view->hadError() ? view->errorMsg() : docsText(u"ReportHasNoPagesErrorMsg"_s);
        KXError::report(error, KXError(errorDomain, LayoutFailed,
                                       {{KXError::localizedDescriptionKey, reason}}));
        return false;
    }
    if (!view->generatePdfDataAtURL(QUrl::fromLocalFile(path))) {
        KXError::report(error, reportNotWrittenError(path));
        return false;
    }
    return true;
}

// Unlike the static makers above, this takes the meeting already shared, so the view gets that
// pointer without going through heldMeeting(). An unknown report name gives null, which callers
// must be ready for.
std::shared_ptr<KXPrintView>
ProjectReportViews::printViewForReport(const QString& reportName, VLProject& project,
                                       const std::shared_ptr<VLMeeting>& meeting) const
{
    if (reportName == VLReportInvitation)
        return KXPrintView::create<VLMeetingInvitationPrintView>(&project, meeting);
    if (reportName == VLReportMeetingMinutes)
        return KXPrintView::create<VLMeetingMinutesPrintView>(&project, meeting);
    if (reportName == VLReportMeetingEntries)
        return KXPrintView::create<VLMeetingEntriesPrintView>(&project, meeting);
    return nullptr;
}

KXError reportNotWrittenError(const QString& path)
{
    // The localised text needs a "%1" where the path is to appear.
    return KXError(
        MeetingReportDocuments::errorDomain, MeetingReportDocuments::WriteFailed,
        {{KXError::localizedDescriptionKey, docsText(u"ReportNotWrittenErrorMsg"_s).arg(path)}});
}

KXError reportNotPrintedError()
{
    return KXError(MeetingReportDocuments::errorDomain, MeetingReportDocuments::PrintFailed,
                   {{KXError::localizedDescriptionKey, docsText(u"ReportNotPrintedErrorMsg"_s)}});
}

QString defaultReportTitle(const QString& reportName)
{
    static const QHash<QString, QString> titleKeys = {
        {VLReportInvitation, u"DocumentTitleInvitation"_s},
        {VLReportMeetingMinutes, u"DocumentTitleMeetingMinutes"_s},
        {VLReportMeetingEntries, u"DocumentTitleMeetingEntries"_s},
    };
    // An unknown name finds an empty key and returns early, so no string is looked up for it.
    const QString key = titleKeys.value(reportName);
    return key.isEmpty() ? QString() : Strings::text(u"LocalizeableStrings"_s, key);
}

void installMeetingReports()
{
    // Function statics live until the program ends, which keeps the raw pointers given to the
    // setters valid. A second call passes the same two addresses.
    static MeetingReportDocuments renderer;
    static const ProjectReportViews views;
    VLMeetingReportRenderer::setShared(&renderer);
    ReportViewFactory::setShared(&views);
}
