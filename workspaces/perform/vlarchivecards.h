#pragma once

#include <QFont>
#include <QRect>
#include <QStyledItemDelegate>

class DocumentDateFormatter;
class VLArchiveEntriesModel;
struct VLArchiveEntryItem;
class VLDocument;
class VLMeeting;
class VLMeetingEntry;

// The layout of the Archive workspace's cards: where their texts wrap and how tall a card of
// a meeting or an entry is. A meeting card wraps its name at the card's width less 30 points
// and its location at the width less 145; an entry card wraps its title, excluded participants
// and notes at the width less 88. Texts wrap as kx::WrappedTextLines wraps them (at word
// boundaries, anywhere within a word longer than a line) and show whole. An empty text is
// measured as its placeholder's one line.
class VLArchiveCardMetrics
{
public:
    // The fixed part of a meeting card: the dates, duration, type, documents and entries rows.
    static constexpr int meetingFixedHeight = 173;
    // The fixed part of an entry card: the row of number, responsible and dates.
    static constexpr int entryFixedHeight = 25;
    // The gap below an entry card that a meeting card follows.
    static constexpr int entryGroupGap = 10;

    explicit VLArchiveCardMetrics(const QFont& font);

    const QFont& nameFont() const { return m_nameFont; }
    const QFont& textFont() const { return m_textFont; }
    static int meetingNameWidth(int cardWidth) { return cardWidth - 30; }
    static int meetingLocationWidth(int cardWidth) { return cardWidth - 145; }
    static int entryTextWidth(int cardWidth) { return cardWidth - 88; }

    int textHeight(const QFont& font, const QString& text, int width) const;
    int meetingHeight(const VLMeeting& meeting, int nameWidth, int locationWidth) const;
    int entryHeight(const VLMeetingEntry& entry, int textWidth, bool beforeGroup) const;
    // Where a card of the width shows its attachments: a meeting card's tiles beside the
    // documents caption, an entry card's tokens at the end of its dates row.
    QRect meetingTilesRect(const VLMeeting& meeting, int cardWidth) const;
    QRect entryTokensRect(const VLMeetingEntry& entry, int cardWidth) const;

private:
    QFont m_nameFont;
    QFont m_textFont;
};

// Paints the Archive workspace's cards as a read-only report: a meeting's card for a group
// row, an entry's card for the others, on the control background and with no selection drawn.
class VLArchiveCardsDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    VLArchiveCardsDelegate(VLDocument& document, const VLArchiveEntriesModel& model,
                           const VLArchiveCardMetrics& metrics, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The texts' lines below shownBottom are not laid out.
    void paintMeeting(QPainter& painter, const QRect& rect, int shownBottom,
                      const QPalette& palette, const VLMeeting& meeting) const;
    void paintEntry(QPainter& painter, const QRect& rect, int shownBottom, const QPalette& palette,
                    const VLMeetingEntry& entry) const;

    VLDocument& m_document;
    const VLArchiveEntriesModel& m_model;
    const VLArchiveCardMetrics& m_metrics;
};

namespace vlarchivecard {

// What screen readers read of a card: a meeting's name and the values under it with their
// captions; an entry's number and title, type, state, responsible person, dates, excluded
// participants and notes. What a card has none of is left out.
QString accessibleText(const VLArchiveEntryItem& item, const DocumentDateFormatter& dates);

} // namespace vlarchivecard
