#pragma once

#include "controls/vltabledataitem.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class VLMeeting;

// The rules of the Perform meetings outline that need no widget: which meetings it shows,
// the detail rows of the current meeting, their heights and which rows may be selected
// together.
namespace vlmeetingsoutline {

// The meeting-type filter's value for all types.
inline constexpr quint64 allMeetingTypes = 9223372036854775807ULL;
// No position.
inline constexpr quint64 noIndex = 9223372036854775807ULL;

// The phases ticked in the header menu. A meeting with neither date is planned; one with an
// invitation date is invited, one with a minutes date minuted; a meeting with both shows when
// either of the two is ticked.
struct Phases
{
    bool planned = true;
    bool invited = true;
    bool minuted = true;
};
bool isShown(const VLMeeting& meeting, const Phases& phases, quint64 meetingTypeUid);

// The active meetings shown by phases and type, by start, then name in the user's collation.
QList<std::shared_ptr<VLMeeting>>
collectMeetings(const std::map<quint64, std::shared_ptr<VLMeeting>>& meetings, const Phases& phases,
                quint64 meetingTypeUid);
// The meetings whose name holds the search, ignoring case and diacritics, in their order;
// all of them for a search of blanks, tabs and line breaks only.
QList<std::shared_ptr<VLMeeting>> searchMeetings(const QList<std::shared_ptr<VLMeeting>>& meetings,
                                                 const QString& search);

// The detail rows: each of presence, objectives, agenda and attachments that is not empty,
// as its caption followed by a row per record in the meeting's order.
QList<VLMeetingTableDataItem> meetingDetails(const std::shared_ptr<VLMeeting>& meeting);
// The text of a record's row as the outline shows it; the caption for a caption row.
QString detailTitle(const VLMeetingTableDataItem& item);

// Measures a text's height within a width; empty texts are never measured.
struct TextMeasure
{
    std::function<double(const QString& text, double width)> titleHeight;
    std::function<double(const QString& text, double width)> notesHeight;
};
inline constexpr double meetingRowHeight = 40;
// The height of the detail row at the position among the details of a column this wide, with
// the outline's vertical spacing between rows.
double detailRowHeight(const QList<VLMeetingTableDataItem>& details, qsizetype position,
                       double width, double spacing, const TextMeasure& measure);

// What a row of the outline is, for the selection rules: a meeting, or a detail row's type.
inline constexpr qint32 meetingRow = 0;
// The rows kept of a proposed selection, given the kinds of the proposed rows in outline
// order; nullopt when the proposal is refused and the selection stays as it is.
std::optional<QList<qsizetype>> keptSelection(const QList<qint32>& proposedKinds);

} // namespace vlmeetingsoutline
