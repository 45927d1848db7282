/*
 * Lays out and paints the two kinds of archive card, a meeting's and an entry's, and puts the same
 * content into words for screen readers. Card heights are the measured wrapped texts plus fixed
 * amounts, and the paint methods walk down the card by those same amounts. The rectangles for the
 * live attachment widgets repeat that walk, so measuring, painting and placing must change
 * together. Painting a card ends early once a text runs past the visible part of the list. The
 * value rows come from helpers that painting and reading share.
 */
#include "workspaces/perform/vlarchivecards.h"

#include "document/vldocument.h"
#include "kit/strings.h"
#include "kit/wrappedtextlines.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "workspaces/perform/vlarchiveentriesmodel.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A meeting card: its name, five rows of values, the location, the documents' tiles and the
// entries' caption, which with their gaps take the fixed 173 points.
constexpr int meetingMargin = 15;
constexpr int meetingTop = 4;
constexpr int meetingNameGap = 2;
constexpr int meetingValueX = 130;
constexpr int meetingRowHeight = 17;
constexpr int meetingValueRows = 5;
constexpr int meetingLocationGap = 2;
constexpr int meetingTilesHeight = 80;
// The fixed steps of paintMeeting() must add up to the height the list reserves: 4 + 2 + 5 * 17 +
// 2 + 80 = 173. The wrapped name and location come on top of it.
static_assert(meetingTop + meetingNameGap + meetingValueRows * meetingRowHeight +
                  meetingLocationGap + meetingTilesHeight ==
              VLArchiveCardMetrics::meetingFixedHeight);
// An entry card: the number and title, the row of responsible, dates and attachments, the
// excluded participants and the notes.
constexpr int entryMargin = 10;
constexpr int entryTop = 4;
// Together with the 88 points that entryTextWidth() takes off, this leaves a right margin of 10:
// the text starts at 78 and ends 10 before the card's edge.
constexpr int entryTextX = 78;
// Three values and the attachment tokens share the row in equal parts, the tokens taking the last
// one.
constexpr int entryRowParts = 4;

QString text(const QString& key)
{
    return Strings::text(u"VLArchiveViewStrings"_s, key);
}

// The height of a card's text whose lines are that high; an empty text keeps the line of its
// placeholder.
int cardTextHeight(qreal linesHeight, const QFont& font)
{
    // Rounded up, so that a fractional line height does not cut the last line.
    return std::max(int(std::ceil(linesHeight)), QFontMetrics(font).height());
}

// A text wrapped as the metrics measure it, or its placeholder in the placeholder colour when it
// is empty, its lines laid out only down to shownBottom, below which the list shows nothing.
// Returns the text's height, or nothing when the text reaches shownBottom.
std::optional<int> drawWrapped(QPainter& painter, const QFont& font, const QRect& rect,
                               const QString& value, const QString& placeholder,
                               const QPalette& palette, int shownBottom)
{
    // The distance from the text's top to the lowest visible point. With none left nothing of this
    // text could be seen, and callers take the missing result as the sign to stop painting the
    // card.
    const qreal room = shownBottom - rect.top();
    if (room <= 0)
        return std::nullopt;
    // White space alone counts as empty, just as in textHeight(); otherwise the painted text and
    // the measured height would disagree.
    const bool empty = value.trimmed().isEmpty();
    const QString& shown = empty ? placeholder : value;
    // A very narrow card gives a negative width, such as 100 - 145 = -45 for a location, so it is
    // raised to 1, as in textHeight().
    const kx::WrappedTextLines lines(shown, font, std::max(rect.width(), 1), room);
    painter.setFont(font);
    painter.setPen(palette.color(empty ? QPalette::PlaceholderText : QPalette::Text));
    lines.draw(painter, rect.topLeft());
    // Layout may have ended at the limit, so this height need not be the text's full one and
    // cannot place what follows. What follows would lie out of sight anyway.
    if (lines.height() >= room)
        return std::nullopt;
    // The same heights as textHeight() returns, which keeps the next part of the card where the
    // metrics expect it.
    return empty ? QFontMetrics(font).height() : cardTextHeight(lines.height(), font);
}

// The bottom of what the list shows of a card, in the list's coordinates: the texts' lines below
// it are not laid out, as a card may be far taller than the list.
int shownBottomOfCard(const QStyleOptionViewItem& option)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a top of 10 and a
    // height of 20 give 29, while the edge is 30.
    const int cardBottom = option.rect.bottom() + 1;
    const auto* list = qobject_cast<const QAbstractItemView*>(option.widget);
    // Item rectangles are in viewport coordinates, so the viewport's height is its lower edge. A
    // card from -500 to 2500 in a viewport 600 high is laid out down to 600.
    return list ? std::min(cardBottom, list->viewport()->height()) : cardBottom;
}

// Leaves the painter with the placeholder colour and this font; a caller drawing a value next has
// to set its own pen.
void drawCaption(QPainter& painter, const QFont& font, const QRect& rect, const QString& caption,
                 const QPalette& palette)
{
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::PlaceholderText));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
}

// The rows of values under a meeting card's name: caption and value.
std::array<std::pair<QString, QString>, meetingValueRows>
meetingValues(const VLMeeting& meeting, const DocumentDateFormatter& dates)
{
    // Both dates are filled in by one call, so a percent sign in the first is not taken for a
    // place marker. The space at the end is trimmed again in captioned().
    const QString appointment = u"%1 - %2 "_s.arg(dates.stringFromDate(meeting.start()),
                                                  dates.stringFromDate(meeting.finish()));
    // The order here is the order painted and read. The array's size is tied to meetingValueRows,
    // which also enters the fixed card height, so another row needs both changed.
    return {{
        {text(u"Date"_s), appointment},
        {text(u"Duration"_s), meeting.durationString()},
        {text(u"Invited"_s), dates.stringFromDate(meeting.invitationDate())},
        {text(u"Archived"_s), dates.stringFromDate(meeting.archivationDate())},
        {text(u"Type"_s), meeting.meetingType() ? meeting.meetingType()->name() : QString()},
    }};
}

// The parts of an entry card's row under its title: responsible, due date and start date, each
// its text and whether that is the placeholder of a missing value.
std::array<std::pair<QString, bool>, entryRowParts - 1>
entryRowValues(const VLMeetingEntry& entry, const DocumentDateFormatter& dates)
{
    // The caption stands before a valid date only; the placeholder texts are shown by themselves.
    const auto dated = [&dates](const QString& captionKey, const QDateTime& date,
                                const QString& placeholderKey) {
        return date.isValid() ? text(captionKey) + u": "_s + dates.stringFromDate(date)
                              : text(placeholderKey);
    };
    // May be null: the entry then has nobody responsible, and the placeholder takes the name's
    // place.
    const std::shared_ptr<VLParticipant>& responsible = entry.responsible();
    return {{
        {responsible ? responsible->displayNameWithCompany() : text(u"NoResponsibleAssigned"_s),
         !responsible},
        {dated(u"DueDate"_s, entry.dueDate(), u"NoDueDate"_s), !entry.dueDate().isValid()},
        {dated(u"StartDate"_s, entry.startDate(), u"NoStartDate"_s), !entry.startDate().isValid()},
    }};
}

// A caption and its value as one reading; nothing without a value.
QString captioned(const QString& caption, const QString& value)
{
    // The empty result lets accessibleText() drop the caption together with its missing value.
    return value.trimmed().isEmpty() ? QString() : caption + u' ' + value.trimmed();
}

} // namespace

// Metrics

VLArchiveCardMetrics::VLArchiveCardMetrics(const QFont& font)
    : m_nameFont(font)
    , m_textFont(font)
{
    // The name font is derived once here, so that measuring and painting wrap the name with the
    // same font.
    m_nameFont.setBold(true);
    m_nameFont.setPointSizeF(font.pointSizeF() + 2);
}

// Measures the whole text, without the visible limit that drawWrapped() applies, as the list needs
// the true height of cards that are partly out of sight.
int VLArchiveCardMetrics::textHeight(const QFont& font, const QString& text, int width) const
{
    if (text.trimmed().isEmpty())
        return QFontMetrics(font).height();
    return cardTextHeight(kx::WrappedTextLines(text, font, std::max(width, 1)).height(), font);
}

// With a name of one 20 point line and a location of one 16 point line this gives 20 + 173 + 16 =
// 209. The widths must be those of the width the card is painted at.
int VLArchiveCardMetrics::meetingHeight(const VLMeeting& meeting, int nameWidth,
                                        int locationWidth) const
{
    return textHeight(m_nameFont, meeting.name(), nameWidth) + meetingFixedHeight +
           textHeight(m_textFont, meeting.location(), locationWidth);
}

// With 16 point lines and one line each for title, excluded participants and notes this gives 16 +
// 25 + 16 + 16 = 73, or 83 when a meeting card follows.
int VLArchiveCardMetrics::entryHeight(const VLMeetingEntry& entry, int textWidth,
                                      bool beforeGroup) const
{
    return textHeight(m_textFont, entry.title(), textWidth) + entryFixedHeight +
           textHeight(m_textFont, entry.excludedParticipantsString(), textWidth) +
           textHeight(m_textFont, entry.notes(), textWidth) + (beforeGroup ? entryGroupGap : 0);
}

// Repeats the steps of paintMeeting() down to the documents' caption. With a card 600 wide, a name
// of 20 and a location of 16 points the top is 4 + 20 + 2 + 85 + 16 + 2 = 129 and the tiles end at
// 209, the card's full height.
QRect VLArchiveCardMetrics::meetingTilesRect(const VLMeeting& meeting, int cardWidth) const
{
    const int top = meetingTop +
                    textHeight(m_nameFont, meeting.name(), meetingNameWidth(cardWidth)) +
                    meetingNameGap + meetingValueRows * meetingRowHeight +
                    textHeight(m_textFont, meeting.location(), meetingLocationWidth(cardWidth)) +
                    meetingLocationGap;
    // A card narrower than both side distances, 130 and 15, gets an empty rectangle instead of a
    // negative width.
    return {meetingValueX, top, std::max(cardWidth - meetingValueX - meetingMargin, 0),
            meetingTilesHeight};
}

// The fourth part of the row under the title. A card 488 wide has 400 for text and 100 for each
// part, so the tokens start at 78 + 300 = 378. With a 16 point title they reach from 22 to 41,
// where the excluded participants begin.
QRect VLArchiveCardMetrics::entryTokensRect(const VLMeetingEntry& entry, int cardWidth) const
{
    const int width = entryTextWidth(cardWidth);
    const int partWidth = width / entryRowParts;
    return {entryTextX + (entryRowParts - 1) * partWidth,
            entryTop + textHeight(m_textFont, entry.title(), width) + 2, partWidth,
            entryFixedHeight - entryTop - 2};
}

// Painting

VLArchiveCardsDelegate::VLArchiveCardsDelegate(VLDocument& document,
                                               const VLArchiveEntriesModel& model,
                                               const VLArchiveCardMetrics& metrics, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_document(document)
    , m_model(model)
    , m_metrics(metrics)
{}

// The size is the one the model gives for the row, not one computed from the option. A missing or
// zero height becomes 1.
QSize VLArchiveCardsDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    Q_UNUSED(option)
    const QSize size = index.data(Qt::SizeHintRole).toSize();
    return {size.width(), std::max(size.height(), 1)};
}

void VLArchiveCardsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    const VLArchiveEntryItem* item = m_model.itemAt(index.row());
    if (!item)
        return;
    // The clip, fonts and pens set below are undone by the matching restore(), so they do not leak
    // into the next card.
    painter->save();
    // Opaque on the control background; selected rows look like the others.
    painter->fillRect(option.rect, option.palette.color(QPalette::Base));
    // The card the keyboard is on, while the list has it, is tinted: a frame would cross the
    // texts that reach the card's edges.
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        // Mostly transparent, so the background still shows through and the texts painted
        // afterwards stay readable.
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlphaF(0.15f);
        painter->fillRect(option.rect, tint);
    }
    // The texts are given rectangles as high as the whole card from wherever they start, so they
    // could reach past its end without this clip.
    painter->setClipRect(option.rect);
    const int shownBottom = shownBottomOfCard(option);
    // A row with neither a meeting for its group nor an entry keeps just the plain background.
    if (item->isGroup && item->meeting)
        paintMeeting(*painter, option.rect, shownBottom, option.palette, *item->meeting);
    else if (item->entry)
        paintEntry(*painter, option.rect, shownBottom, option.palette, *item->entry);
    painter->restore();
}

// y moves down by what each part takes, and the wrapped texts decide whether to go on. The sums
// must match meetingHeight() and meetingTilesRect().
void VLArchiveCardsDelegate::paintMeeting(QPainter& painter, const QRect& rect, int shownBottom,
                                          const QPalette& palette, const VLMeeting& meeting) const
{
    const QFont& font = m_metrics.textFont();
    const int width = rect.width();
    const int left = rect.left() + meetingMargin;
    int y = rect.top() + meetingTop;
    const std::optional<int> nameHeight =
        drawWrapped(painter, m_metrics.nameFont(),
                    QRect(left, y, VLArchiveCardMetrics::meetingNameWidth(width), rect.height()),
                    meeting.name(), {}, palette, shownBottom);
    if (!nameHeight)
        return;
    y += *nameHeight + meetingNameGap;
    const int valueX = rect.left() + meetingValueX;
    for (const auto& [caption, value] : meetingValues(meeting, m_document.longDateFormatter())) {
        drawCaption(painter, font, QRect(left, y, valueX - left, meetingRowHeight), caption,
                    palette);
        // drawCaption() has left the placeholder colour in the painter.
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QRect(valueX, y, rect.right() - valueX, meetingRowHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, value);
        y += meetingRowHeight;
    }
    // Drawn ahead of the location, because the method returns when a long location reaches the
    // visible end.
    drawCaption(painter, font, QRect(left, y, valueX - left, meetingRowHeight), text(u"Location"_s),
                palette);
    const std::optional<int> locationHeight = drawWrapped(
        painter, font,
        QRect(valueX, y, VLArchiveCardMetrics::meetingLocationWidth(width), rect.height()),
        meeting.location(), {}, palette, shownBottom);
    if (!locationHeight)
        return;
    y += *locationHeight + meetingLocationGap;
    // The attachment tiles stand beside their caption.
    drawCaption(painter, font, QRect(left, y, valueX - left, meetingRowHeight),
                text(u"Documents"_s), palette);
    // The entries' caption closes the card, below the documents' caption.
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette.color(QPalette::Text));
    // Bottom alignment within the 80 points of the tiles puts this caption on the card's last
    // line, just above the first entry's card.
    painter.drawText(QRect(left, y, valueX - left, meetingTilesHeight),
                     Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, text(u"Entries"_s));
}

void VLArchiveCardsDelegate::paintEntry(QPainter& painter, const QRect& rect, int shownBottom,
                                        const QPalette& palette, const VLMeetingEntry& entry) const
{
    const QFont& font = m_metrics.textFont();
    const int textWidth = VLArchiveCardMetrics::entryTextWidth(rect.width());
    const int left = rect.left() + entryMargin;
    const int textX = rect.left() + entryTextX;
    int y = rect.top() + entryTop;
    // Two 16 point images at 10 and 30 and the number from 50 on share the space left of the text;
    // the number has 78 - 10 - 40 = 28 points.
    painter.drawImage(QRect(left, y, 16, 16), entry.typeImage());
    painter.drawImage(QRect(left + 20, y, 16, 16), entry.stateImage());
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette.color(QPalette::Text));
    // Entries are numbered from 1.
    painter.drawText(QRect(left + 40, y, textX - left - 40, meetingRowHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::number(entry.uid() + 1));
    const std::optional<int> titleHeight =
        drawWrapped(painter, font, QRect(textX, y, textWidth, rect.height()), entry.title(), {},
                    palette, shownBottom);
    if (!titleHeight)
        return;
    y += *titleHeight;

    // Responsible, due date and start date share one row with the attachments.
    const int partWidth = textWidth / entryRowParts;
    int x = textX;
    painter.setFont(font);
    for (const auto& [value, placeholder] : entryRowValues(entry, m_document.longDateFormatter())) {
        painter.setPen(palette.color(placeholder ? QPalette::PlaceholderText : QPalette::Text));
        // The 6 points less keep neighbouring values apart: a text width of 400 gives parts of 100
        // and 94 for the value, which is shortened with an ellipsis to fit.
        painter.drawText(QRect(x, y + 4, partWidth - 6, meetingRowHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(value, Qt::ElideRight, partWidth - 6));
        x += partWidth;
    }
    // Moves past the row: 25 - 4 = 21, as the 4 points above the title already belong to the fixed
    // 25.
    y += VLArchiveCardMetrics::entryFixedHeight - entryTop;
    const std::optional<int> excludedHeight =
        drawWrapped(painter, font, QRect(textX, y, textWidth, rect.height()),
                    entry.excludedParticipantsString(), text(u"NoParticipantsExcluded"_s), palette,
                    shownBottom);
    if (!excludedHeight)
        return;
    y += *excludedHeight;
    // Stands beside the first line of the notes, and is painted first so that it shows however
    // long they are.
    drawCaption(painter, font, QRect(left, y, textX - left, meetingRowHeight), text(u"Notes"_s),
                palette);
    // The result is not needed, as nothing is painted below the notes.
    drawWrapped(painter, font, QRect(textX, y, textWidth, rect.height()), entry.notes(),
                text(u"NoNotes"_s), palette, shownBottom);
}

// Reading

QString vlarchivecard::accessibleText(const VLArchiveEntryItem& item,
                                      const DocumentDateFormatter& dates)
{
    // Collects the parts in the order they are painted and joins them at the end. An item without
    // an entry is read as its meeting, and one with neither gives an empty text.
    QStringList parts;
    if (item.isGroup || !item.entry) {
        if (!item.meeting)
            return {};
        parts << item.meeting->name();
        for (const auto& [caption, value] : meetingValues(*item.meeting, dates))
            parts << captioned(caption, value);
        parts << captioned(text(u"Location"_s), item.meeting->location());
    } else {
        const VLMeetingEntry& entry = *item.entry;
        // Entries are numbered from 1.
        parts << QString::number(entry.uid() + 1) + u' ' + entry.title()
              << entry.localizedTypeString() << entry.localizedStateString();
        // Placeholders are left out: a listener hears the values that exist, not the missing ones.
        for (const auto& [value, placeholder] : entryRowValues(entry, dates)) {
            if (!placeholder)
                parts << value;
        }
        parts << captioned(text(u"Excluded"_s), entry.excludedParticipantsString())
              << captioned(text(u"Notes"_s), entry.notes());
    }
    // An empty text equals a null one here, so empty names, types and captions go too and no two
    // commas follow each other.
    parts.removeAll(QString());
    return parts.join(u", "_s);
}
