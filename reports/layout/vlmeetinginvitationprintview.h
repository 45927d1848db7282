#pragma once

#include "reports/layout/kxprintview.h"

#include <QList>

#include <memory>

class QImage;
class ReportParts;
class VLMeetingEntry;

// The invitation of a meeting: a header with the report title and the meeting's name, type,
// times and location, then the participants, objectives, agenda, minutes entries and
// attachments, each section shown as the report settings say. Over the project alone it shows
// only the title and its rule. The minutes and the entries list are laid out by the same rules.
class VLMeetingInvitationPrintView : public KXPrintView
{
public:
    explicit VLMeetingInvitationPrintView(VLProject* project,
                                          std::shared_ptr<VLMeeting> meeting = nullptr);

    QString reportName() const override;
    std::unique_ptr<KXPrintView> printViewForPrinting() const override;
    // The day and time the invitation was made, now while it has not been.
    QDateTime printFieldDateTime() const override;

    // The entries the report lists: the meeting's, none without a meeting.
    virtual QList<std::shared_ptr<VLMeetingEntry>> entries() const;

    // The localised name of an entry type, and its picture for a light (0) or dark (1)
    // background; nothing for other types.
    static QString localizedEntryTypeName(int type);
    static QImage imageForEntryType(int type, int backgroundStyle);
    // The picture of an entry state; none for other states.
    static QImage imageForEntryState(int state);

protected:
    void calculatePages() override;
    // The parts that open the report.
    virtual void calculateHeader();
    // The report title in the accent colour and the rule below it.
    void addTitle();

private:
    void addMeetingHeader(const VLMeeting& meeting);
    void addLocation(const QString& location);
    void addParticipants(const ReportParts& parts, const VLMeeting& meeting);
    void addParticipantsList(const VLMeeting& meeting);
    void addParticipantsTable(const ReportParts& parts, const VLMeeting& meeting);
    void addObjectives(const ReportParts& parts, const VLMeeting& meeting);
    void addAgenda(const ReportParts& parts, const VLMeeting& meeting);
    bool showsEntries(const QList<std::shared_ptr<VLMeetingEntry>>& entries) const;
    void addEntries(const ReportParts& parts,
                    const QList<std::shared_ptr<VLMeetingEntry>>& entries);
    void addEntry(const ReportParts& parts, const VLMeetingEntry& entry);
    void addAttachments(const ReportParts& parts,
                        const QList<std::shared_ptr<VLMeetingEntry>>& entries);
};
