/*
 * Turns the meeting report into a plain list of entries by overriding what the base class asks for
 * while it builds the pages: the header and the entries. The public constructors set either a
 * meeting or a list with a title, and both end in the private one.
 */
#include "reports/layout/vlmeetingentriesprintview.h"

#include "reports/layout/reportparts.h"
#include "reports/layout/vlprintingparttext.h"
#include "reportsettings/kxprintinfo.h"

VLMeetingEntriesPrintView::VLMeetingEntriesPrintView(VLProject* project,
                                                     std::shared_ptr<VLMeeting> meeting)
    : VLMeetingEntriesPrintView(project, std::move(meeting), {}, {})
{}

VLMeetingEntriesPrintView::VLMeetingEntriesPrintView(VLProject* project,
                                                     QList<std::shared_ptr<VLMeetingEntry>> entries,
                                                     const QString& title)
    : VLMeetingEntriesPrintView(project, nullptr, std::move(entries), title)
{}

VLMeetingEntriesPrintView::VLMeetingEntriesPrintView(VLProject* project,
                                                     std::shared_ptr<VLMeeting> meeting,
                                                     QList<std::shared_ptr<VLMeetingEntry>> entries,
                                                     const QString& title)
    : VLMeetingInvitationPrintView(project, std::move(meeting))
    , m_entries(std::move(entries))
    , m_title(title)
{
    setPrintJobTitle(title);
}

QString VLMeetingEntriesPrintView::reportName() const
{
    return VLReportMeetingEntries;
}

std::unique_ptr<KXPrintView> VLMeetingEntriesPrintView::printViewForPrinting() const
{
    // The four-argument constructor is private, out of reach of std::make_unique. The copy shares
    // the entry objects with this view.
    auto copy = std::unique_ptr<VLMeetingEntriesPrintView>(
        new VLMeetingEntriesPrintView(project(), meeting(), m_entries, m_title));
    copy->loadStoredConfig();
    return copy;
}

QList<std::shared_ptr<VLMeetingEntry>> VLMeetingEntriesPrintView::entries() const
{
    // An empty given list counts as none; without a meeting the base class then returns an empty
    // list too.
    return m_entries.isEmpty() ? VLMeetingInvitationPrintView::entries() : m_entries;
}

qreal VLMeetingEntriesPrintView::titleFontSize() const
{
    return 24;
}

void VLMeetingEntriesPrintView::calculateHeader()
{
    // Leaves out the base class's meeting name, type, dates and location, even when there is a
    // meeting.
    addTitle();
    if (!m_title.isEmpty())
        addPrintingPart(ReportParts::text(subjectFont(), m_title, true, 12));
}
