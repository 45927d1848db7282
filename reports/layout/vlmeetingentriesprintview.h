#pragma once

#include "reports/layout/vlmeetinginvitationprintview.h"

// A list of minutes entries under the report title and a subtitle: the chosen entries, or
// those of a meeting. Without a meeting its entries keep their order and are grouped by type.
class VLMeetingEntriesPrintView : public VLMeetingInvitationPrintView
{
public:
    // Over a meeting's entries, or without one over the project alone with no entries; no
    // subtitle.
    explicit VLMeetingEntriesPrintView(VLProject* project,
                                       std::shared_ptr<VLMeeting> meeting = nullptr);
    // Over the given entries; the subtitle is also the print job's title.
    VLMeetingEntriesPrintView(VLProject* project, QList<std::shared_ptr<VLMeetingEntry>> entries,
                              const QString& title);

    const QString& title() const { return m_title; }

    QString reportName() const override;
    std::unique_ptr<KXPrintView> printViewForPrinting() const override;
    // The given entries when there are any, else the meeting's.
    QList<std::shared_ptr<VLMeetingEntry>> entries() const override;

protected:
    qreal titleFontSize() const override;
    void calculateHeader() override;

private:
    VLMeetingEntriesPrintView(VLProject* project, std::shared_ptr<VLMeeting> meeting,
                              QList<std::shared_ptr<VLMeetingEntry>> entries, const QString& title);

    QList<std::shared_ptr<VLMeetingEntry>> m_entries;
    QString m_title;
};
