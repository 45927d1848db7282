#pragma once

#include "reports/layout/vlmeetinginvitationprintview.h"

// The minutes of a meeting: the invitation's layout under the minutes settings, with the
// meeting's minutes entries as a further section.
class VLMeetingMinutesPrintView : public VLMeetingInvitationPrintView
{
public:
    using VLMeetingInvitationPrintView::VLMeetingInvitationPrintView;

    QString reportName() const override;
    std::unique_ptr<KXPrintView> printViewForPrinting() const override;
};
