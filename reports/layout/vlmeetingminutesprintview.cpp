/*
 * Names the minutes report and makes a second view of the same project and meeting for printing.
 */
#include "reports/layout/vlmeetingminutesprintview.h"

#include "reportsettings/kxprintinfo.h"

QString VLMeetingMinutesPrintView::reportName() const
{
    return VLReportMeetingMinutes;
}

std::unique_ptr<KXPrintView> VLMeetingMinutesPrintView::printViewForPrinting() const
{
    return create<VLMeetingMinutesPrintView>(project(), meeting());
}
