#pragma once

#include "kit/textmeasuring.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStyledItemDelegate>

class VLEntriesListModel;
class VLMeetingEntry;
struct VLEntriesRow;

// What an entry's row shows besides its title and dates: the display options of the list.
struct VLEntryCellOptions
{
    bool showWholeTitle = true;
    bool showDescription = true;
    bool showMeetings = true;
    // 0 means no limit.
    quint64 maxMeetings = 0;
    quint64 maxDescriptionLines = 0;

    bool operator==(const VLEntryCellOptions& other) const = default;
};

// Where everything of an entry's row goes in a cell of the given width, and which texts it
// shows. Coordinates run from the cell's top left.
struct VLEntryCellLayout
{
    QString number;
    QString title;
    bool titleWraps = false;
    QString responsible;
    QString startDate;
    QString dueDate;
    // Each hint stands in for a missing value while the mouse is over the cell.
    bool responsibleIsHint = false;
    bool startDateIsHint = false;
    bool dueDateIsHint = false;
    bool responsibleIconEnabled = false;
    bool startDateVisible = true;
    QString description;
    bool descriptionVisible = false;
    // The description's distance below the responsible line: the meeting lines' space.
    double descriptionTop = 0;
    double descriptionMaxHeight = 0;
    QStringList meetingLines;
    bool bottomLineVisible = true;

    QRectF typeRect, stateRect, priorityRect, numberRect, titleRect;
    QRectF responsibleIconRect, responsibleRect, startDateRect, dueDateRect;
    QList<QRectF> meetingIconRects, meetingTextRects;
    QRectF descriptionRect, bottomLine;
};

namespace vlentrycell {

// The minimum height of an entry's row, which a one-line title fits.
inline constexpr double baseRowHeight = 54;
inline constexpr double titleLineHeight = 17;
inline constexpr double meetingLineHeight = 15;
// A cell narrower than this leaves the start date out.
inline constexpr double startDateMinimumWidth = 520;
// The part of the list's width that is not the title's or the description's.
inline constexpr double textInset = 135;

QFont titleFont();
QFont detailFont();
QFont descriptionFont();
// The height the text takes wrapped within the width (at least 1 point wide), up to maxHeight:
// the lines below it are not laid out.
double textHeight(const QString& text, const QFont& font, double width,
                  double maxHeight = kx::unboundedLength);

// The meeting lines an entry shows under the options: 0 when meetings are hidden.
qsizetype shownMeetingCount(const VLMeetingEntry& entry, const VLEntryCellOptions& options);
// The height of the entry's row in a list of the width.
double rowHeight(const VLMeetingEntry& entry, const VLEntryCellOptions& options, double width);
VLEntryCellLayout layout(const VLMeetingEntry& entry, const VLEntryCellOptions& options,
                         bool hideBottomRow, double width, bool hovered);
// The header's title and count, as "Today (3)"; only the count for an unknown group.
QString groupRowText(const VLEntriesRow& row);
// What screen readers read of an entry's row: its title, then its type, state, priority,
// responsible person and due date as the row shows them, leaving out those it has none of.
QString accessibleText(const VLMeetingEntry& entry);

} // namespace vlentrycell

// Draws the rows of an entries list: an entry from its layout, a header with its group's
// title and count on a background that never takes the look of a selected row. It shows, it
// never edits.
class VLEntryTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using OptionsProvider = std::function<VLEntryCellOptions()>;

    VLEntryTableCellView(const VLEntriesListModel& model, OptionsProvider options,
                         QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintEntry(QPainter& painter, const QStyleOptionViewItem& option,
                    const VLMeetingEntry& entry, const VLEntriesRow& row) const;
    void paintGroupRow(QPainter& painter, const QStyleOptionViewItem& option,
                       const VLEntriesRow& row) const;

    const VLEntriesListModel& m_model;
    OptionsProvider m_options;
};
