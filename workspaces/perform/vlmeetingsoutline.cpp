/*
 * Decides which meetings the outline shows and in what order, what detail rows each one has, how
 * high those rows are, and which rows may be selected together. collectMeetings filters and sorts,
 * and searchMeetings narrows a list while keeping its order. meetingDetails lays out one meeting's
 * captions and records as a flat list, which detailTitle and detailRowHeight then read item by
 * item. Nothing is kept between calls, so each result depends on its arguments and the records
 * alone.
 */
#include "workspaces/perform/vlmeetingsoutline.h"

#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"

#include <QCollator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace vlmeetingsoutline {

bool isShown(const VLMeeting& meeting, const Phases& phases, quint64 meetingTypeUid)
{
    if (meeting.state() != VLMeeting::Active)
        return false;
    const bool invited = meeting.invitationDate().isValid();
    const bool minuted = meeting.minutedDate().isValid();
    // Planned means neither date is set, while the other two phases can overlap: a meeting both
    // invited and minuted shows when either of those is ticked, but not when only planned is.
    const bool phaseTicked = (!invited && !minuted && phases.planned) ||
                             (invited && phases.invited) || (minuted && phases.minuted);
    if (!phaseTicked)
        return false;
    if (meetingTypeUid == allMeetingTypes)
        return true;
    // A meeting without a type therefore shows only when all types are asked for.
    return meeting.meetingType() && meeting.meetingType()->uid() == meetingTypeUid;
}

QList<std::shared_ptr<VLMeeting>>
collectMeetings(const std::map<quint64, std::shared_ptr<VLMeeting>>& meetings, const Phases& phases,
                quint64 meetingTypeUid)
{
    // Each name's sort key is computed once, so the many comparisons of the sort needn't collate
    // the names again.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct Sorted
    {
        QDateTime start;
        QCollatorSortKey name;
        std::shared_ptr<VLMeeting> meeting;
    };
    std::vector<Sorted> sorted;
    for (const auto& [uid, meeting] : meetings) {
        if (isShown(*meeting, phases, meetingTypeUid))
            sorted.push_back({meeting->start(), collator.sortKey(meeting->name()), meeting});
    }
    // By start, then by name regardless of case. The sort is stable, so meetings equal in both
    // stay in the map's order, by uid.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& left, const Sorted& right) {
        if (left.start != right.start)
            return left.start < right.start;
        return left.name.compare(right.name) < 0;
    });
    QList<std::shared_ptr<VLMeeting>> collected;
    collected.reserve(qsizetype(sorted.size()));
    for (const Sorted& item : sorted)
        collected.append(item.meeting);
    return collected;
}

QList<std::shared_ptr<VLMeeting>> searchMeetings(const QList<std::shared_ptr<VLMeeting>>& meetings,
                                                 const QString& search)
{
    if (kx::isNullOrEmpty(search))
        return meetings;
    // Search text and names go through the same folding, so they stay comparable; case is left to
    // contains().
    const QString folded = VLPredicate::foldedText(search, VLPredicate::DiacriticInsensitive);
    QList<std::shared_ptr<VLMeeting>> found;
    for (const auto& meeting : meetings) {
        if (VLPredicate::foldedText(meeting->name(), VLPredicate::DiacriticInsensitive)
                .contains(folded, Qt::CaseInsensitive))
            found.append(meeting);
    }
    return found;
}

namespace {

template <class Record>
void appendSection(QList<VLMeetingTableDataItem>& details,
                   const std::shared_ptr<VLMeeting>& meeting, const QString& captionKey,
                   VLMeetingTableDataItem::DataType type,
                   const QList<std::shared_ptr<Record>>& records)
{
    // An empty section adds no caption either. Two participants and one attachment give five
    // items: caption, two rows, caption, one row.
    if (records.isEmpty())
        return;
    VLMeetingTableDataItem caption;
    caption.dataType = VLMeetingTableDataItem::SectionHeader;
    caption.meeting = meeting;
    caption.caption = Strings::text(u"VLPerformViewStrings"_s, captionKey);
    details.append(caption);
    for (const auto& record : records) {
        VLMeetingTableDataItem item;
        item.dataType = type;
        item.meeting = meeting;
        item.representedObject = record;
        details.append(item);
    }
}

bool isLast(const QList<VLMeetingTableDataItem>& details, qsizetype position)
{
    return position == details.size() - 1;
}

} // namespace

QList<VLMeetingTableDataItem> meetingDetails(const std::shared_ptr<VLMeeting>& meeting)
{
    QList<VLMeetingTableDataItem> details;
    if (!meeting)
        return details;
    // These calls fix the order of the sections. Position 0 is always the caption of the first
    // section that has records.
    appendSection(details, meeting, u"Presence"_s, VLMeetingTableDataItem::MeetingParticipant,
                  meeting->participants());
    appendSection(details, meeting, u"Objectives"_s, VLMeetingTableDataItem::Objective,
                  meeting->objectives());
    appendSection(details, meeting, u"Agenda"_s, VLMeetingTableDataItem::AgendaItem,
                  meeting->agendaItems());
    appendSection(details, meeting, u"Attachments"_s, VLMeetingTableDataItem::Attachment,
                  meeting->attachments());
    return details;
}

QString detailTitle(const VLMeetingTableDataItem& item)
{
    switch (item.dataType) {
    case VLMeetingTableDataItem::MeetingParticipant:
        if (const auto participant = item.represented<VLMeetingParticipant>();
            participant && participant->participant())
            return participant->participant()->displayName();
        return {};
    case VLMeetingTableDataItem::Objective:
        if (const auto objective = item.represented<VLMeetingObjective>())
            return objective->title();
        return {};
    case VLMeetingTableDataItem::AgendaItem:
        if (const auto agendaItem = item.represented<VLMeetingAgendaItem>())
            return agendaItem->title();
        return {};
    case VLMeetingTableDataItem::Attachment:
        if (const auto attachment = item.represented<VLAttachmentItem>())
            return attachment->title();
        return {};
    // Captions carry their own text; the other kinds read theirs from the record and give an empty
    // title once it is gone.
    default:
        return item.caption;
    }
}

double detailRowHeight(const QList<VLMeetingTableDataItem>& details, qsizetype position,
                       double width, double spacing, const TextMeasure& measure)
{
    // The position must be valid, as at() doesn't accept one out of range.
    const VLMeetingTableDataItem& item = details.at(position);
    // The meeting's last row gets 10 more below it, though not when it falls back to the plain
    // height of 21.
    const double lastExtra = isLast(details, position) ? 10 : 0;
    switch (item.dataType) {
    case VLMeetingTableDataItem::SectionHeader:
        // The first caption is 5 higher than those between sections.
        return position == 0 ? 33 : 28;
    case VLMeetingTableDataItem::MeetingParticipant: {
        const auto participant = item.represented<VLMeetingParticipant>();
        if (!participant || kx::isNullOrEmpty(participant->notes()))
            return 21;
        // Notes take up 42 at most. Notes measuring 60 with a spacing of 4 in the last row give 42
        // + 24 + 4 + 10 = 80.
        return std::min(42.0, measure.notesHeight(participant->notes(), width - 42)) + 24 +
               spacing + lastExtra;
    }
    case VLMeetingTableDataItem::Objective: {
        const QString title = detailTitle(item);
        if (kx::isNullOrEmpty(title))
            return 21;
        return measure.titleHeight(title, width - 66) + 3 + spacing + lastExtra;
    }
    case VLMeetingTableDataItem::AgendaItem: {
        const auto agendaItem = item.represented<VLMeetingAgendaItem>();
        if (!agendaItem || kx::isNullOrEmpty(agendaItem->title()))
            return 21;
        // A title of 17 gives 36 here; notes of 30 add 33, and with 6 and a spacing of 4 a row
        // that isn't last becomes 79 high.
        double height = measure.titleHeight(agendaItem->title(), width - 48) + 19;
        if (!kx::isNullOrEmpty(agendaItem->notes()))
            height += std::min(42.0, measure.notesHeight(agendaItem->notes(), width - 48)) + 3;
        return height + 6 + spacing + lastExtra;
    }
    case VLMeetingTableDataItem::Attachment:
        // The 31 is the plain 21 with the last row's 10 already added.
        return isLast(details, position) ? 31 : 21;
    default:
        return 21;
    }
}

std::optional<QList<qsizetype>> keptSelection(const QList<qint32>& proposedKinds)
{
    // A lone caption gives no list at all, which a caller can tell from an empty one; two captions
    // alone give an empty list.
    if (proposedKinds.size() == 1 && proposedKinds.first() == VLMeetingTableDataItem::SectionHeader)
        return std::nullopt;
    QList<qsizetype> kept;
    bool meetingSeen = false;
    std::optional<qint32> detailKind;
    for (qsizetype row = 0; row < proposedKinds.size(); ++row) {
        const qint32 kind = proposedKinds[row];
        if (kind == VLMeetingTableDataItem::SectionHeader)
            continue;
        if (kind == meetingRow) {
            // Several meetings may be selected only while no detail is. Once a detail is kept, one
            // meeting can still join it, and further ones are dropped: meeting, detail, meeting
            // keeps the first two rows.
            if (!meetingSeen || !detailKind) {
                meetingSeen = true;
                kept.append(row);
            }
            continue;
        }
        if (!meetingSeen) {
            kept.append(row);
            detailKind = kind;
        } else if (detailKind) {
            kept.append(row);
        } else if (kept.size() == 1) {
            // Exactly one meeting is kept so far, so details may join it. After two meetings
            // neither branch applies and the detail is dropped: meeting, meeting, detail keeps
            // just the meetings.
            kept.append(row);
            detailKind = kind;
        }
    }
    return kept;
}

} // namespace vlmeetingsoutline
