/*
 * Measures, lays out and paints the rows of the entries list, which are either group headings or
 * entries. The functions of vlentrycell turn an entry, the options and a width into texts and
 * rectangles, and the delegate only draws what the layout says. The row height is worked out
 * separately from the layout but through the same helpers, rowHeightOf, textHeight and
 * descriptionLimit, so a change to one side must be made on the other or rows are cut off or leave
 * gaps. Options are asked for at every paint, and the rows come from the list model.
 */
#include "workspaces/perform/vlentrytablecellview.h"

#include "kit/kximage.h"
#include "kit/kxstring.h"
#include "kit/strings.h"
#include "kit/wrappedtextlines.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingentry.h"
#include "model/vlprojectservices.h"
#include "workspaces/perform/vlentrieslistmodel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString performStrings = u"VLPerformViewStrings"_s;

// Distances in the cell's own coordinates, with the origin at its top left corner. The left icons
// span 14 to 30, so text starting at 47 stays clear of them.
constexpr double textLeft = 47;
constexpr double textRightInset = 60;
constexpr double titleTop = 6;
constexpr double detailLineHeight = 14;
constexpr double iconSize = 16;
constexpr double smallIconSize = 14;
constexpr double dateWidth = 145;
constexpr double columnGap = 8;
constexpr double meetingTextIndent = 16;
constexpr double bottomLineInset = 10;
// With no line limit set, notes are still measured and drawn only up to this height.
constexpr double noDescriptionLimit = 9999;

// Sizes are in pixels, like the distances above, so text and rectangles keep their proportions;
// the family is the application's.
QFont fontOfPixelSize(int pixels, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The text of the date with its caption; empty for no date.
QString displayStringForDate(const VLMeetingEntry& entry, const QDateTime& date,
                             const QString& prefix)
{
    // The empty text counts as a missing value: fillValue may put a hint in its place, and
    // accessibleText leaves it out.
    if (!date.isValid())
        return {};
    // An entry without a project, or whose project has no document, has no formatter to ask and
    // falls back to the ISO form.
    const VLDocumentServices* document = entry.project() ? entry.project()->document() : nullptr;
    const QString text =
        document ? document->stringFromDate(date, VLDocumentServices::DateFormatter::ShortDate)
                 : date.date().toString(Qt::ISODate);
    return u"%1 %2"_s.arg(prefix, text);
}

// A missing value shows its hint while the mouse is over the cell.
void fillValue(QString& text, bool& isHint, const QString& value, bool hovered,
               const QString& hintKey)
{
    text = value;
    // Without the mouse the text stays empty and drawText skips it. The flag lets paintEntry pick
    // the dimmed colour.
    isHint = value.isEmpty() && hovered;
    if (isHint)
        text = Strings::text(performStrings, hintKey);
}

void drawImage(QPainter& painter, const QImage& image, const QRectF& rect, bool enabled = true)
{
    if (image.isNull())
        return;
    painter.save();
    // The opacity is set between save and restore so that it does not fade what is drawn next.
    if (!enabled)
        painter.setOpacity(0.35);
    painter.drawImage(rect, image);
    painter.restore();
}

void drawText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
              const QColor& color, int flags = Qt::AlignLeft | Qt::AlignTop)
{
    // The layout shrinks rectangles to width 0 in narrow cells; those are skipped here.
    if (text.isEmpty() || rect.width() <= 0)
        return;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, flags,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

// The lines of the text that the rectangle shows, wrapped as vlentrycell::textHeight measures
// them; the lines below it are not laid out.
void drawWrappedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                     const QColor& color)
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    painter.save();
    // The clip is intersected with the one already set, so drawing never reaches outside the area
    // the view allows.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(color);
    kx::WrappedTextLines(text, font, rect.width(), rect.height()).draw(painter, rect.topLeft());
    painter.restore();
}

// The most of an entry's notes a row shows, and so measures: as many whole lines of the
// description's font as the options say, else as much as the description's room holds.
double descriptionLimit(const VLEntryCellOptions& options)
{
    // Example: a font height of 13.2 counts as 14, so a limit of three lines gives 42.
    return options.maxDescriptionLines > 0
               // A laid-out line is as high as the font, rounded up.
               ? std::ceil(QFontMetricsF(vlentrycell::descriptionFont()).height()) *
                     double(options.maxDescriptionLines)
               : noDescriptionLimit;
}

// The height of a row whose title, meeting lines and description measure as given.
double rowHeightOf(double titleHeight, qsizetype meetings, double descriptionHeight)
{
    // The base height already holds a title of one line, so only what exceeds that line is added;
    // a title height of 0, passed when titles do not wrap, adds nothing. The 5 is the gap that
    // layout leaves above the first meeting line.
    double height = vlentrycell::baseRowHeight;
    if (titleHeight > vlentrycell::titleLineHeight)
        height += titleHeight - vlentrycell::titleLineHeight;
    if (meetings > 0)
        height += vlentrycell::meetingLineHeight * double(meetings) + 5;
    return std::ceil(height + descriptionHeight);
}

} // namespace

QFont vlentrycell::titleFont()
{
    return fontOfPixelSize(13, true);
}

QFont vlentrycell::detailFont()
{
    return fontOfPixelSize(11, false);
}

QFont vlentrycell::descriptionFont()
{
    return fontOfPixelSize(11, false);
}

double vlentrycell::textHeight(const QString& text, const QFont& font, double width,
                               double maxHeight)
{
    // The width is at least 1, so a cell narrower than its insets still gives the line breaking
    // something to work with.
    return kx::WrappedTextLines(text, font, std::max(1.0, width), maxHeight).height();
}

qsizetype vlentrycell::shownMeetingCount(const VLMeetingEntry& entry,
                                         const VLEntryCellOptions& options)
{
    if (!options.showMeetings)
        return 0;
    // A maximum of 0 or less means no limit: with five linked meetings, a maximum of 3 shows three
    // and 0 shows all five.
    const qsizetype linked = entry.meetingUids().size();
    return options.maxMeetings > 0 ? std::min(linked, qsizetype(options.maxMeetings)) : linked;
}

double vlentrycell::rowHeight(const VLMeetingEntry& entry, const VLEntryCellOptions& options,
                              double width)
{
    // The text width and the conditions below mirror those in layout; both must be given the same
    // width, or the wrapped lines differ from the height reserved for them.
    const double textWidth = std::max(1.0, width - textInset);
    const double title =
        options.showWholeTitle ? textHeight(entry.title(), titleFont(), textWidth) : 0;
    const double description =
        options.showDescription && !kx::isNullOrEmpty(entry.notes())
            ? textHeight(entry.notes(), descriptionFont(), textWidth, descriptionLimit(options))
            : 0;
    return rowHeightOf(title, shownMeetingCount(entry, options), description);
}

// Works from top to bottom, placing each block by the bottom of the one above it, so a title that
// wraps pushes everything below it down.
VLEntryCellLayout vlentrycell::layout(const VLMeetingEntry& entry,
                                      const VLEntryCellOptions& options, bool hideBottomRow,
                                      double width, bool hovered)
{
    VLEntryCellLayout cell;
    const double textWidth = std::max(1.0, width - textInset);
    cell.number = u"%1 %2"_s.arg(Strings::text(performStrings, u"uid"_s)).arg(entry.uid() + 1);
    cell.title = entry.title();
    cell.titleWraps = options.showWholeTitle;
    fillValue(cell.responsible, cell.responsibleIsHint, entry.responsibleDisplayName(), hovered,
              u"NoResponsible"_s);
    fillValue(cell.startDate, cell.startDateIsHint,
              displayStringForDate(entry, entry.startDate(),
                                   Strings::text(performStrings, u"startDate"_s)),
              hovered, u"NoStartDate"_s);
    fillValue(
        cell.dueDate, cell.dueDateIsHint,
        displayStringForDate(entry, entry.dueDate(), Strings::text(performStrings, u"dueDate"_s)),
        hovered, u"NoDueDate"_s);
    // Judged by the entry and not by cell.responsible, which may hold the hint; otherwise hovering
    // would light up the icon.
    cell.responsibleIconEnabled = !entry.responsibleDisplayName().isEmpty();
    cell.startDateVisible = width >= startDateMinimumWidth;
    cell.bottomLineVisible = !hideBottomRow;

    cell.typeRect = {14, 8, iconSize, iconSize};
    cell.stateRect = {14, 30, iconSize, iconSize};
    cell.priorityRect = {width - 30, 30, iconSize, iconSize};
    // The number stays clear of the icons on the left however narrow the cell.
    const double numberLeft = std::max(textLeft, width - textRightInset - 20);
    // At width 400 the number starts at 320 and is 70 wide, ending 10 before the edge. At width
    // 100 it starts at 47, the text's left edge, and is 43 wide.
    cell.numberRect = {numberLeft, titleTop, std::max(0.0, width - 10 - numberLeft),
                       detailLineHeight};
    double titleHeight = titleLineHeight;
    // A wrapped title never takes less than one line, so an empty one leaves the lines below in
    // place.
    if (cell.titleWraps)
        titleHeight = std::max(titleLineHeight, textHeight(cell.title, titleFont(), textWidth));
    cell.titleRect = {textLeft, titleTop, textWidth, titleHeight};

    // The line under the title: the responsible's icon and name, then the dates in columns at
    // its right end. Where the line is too short for the columns, the name and the dates share
    // it alike, each text ending in "…".
    const double detailTop = cell.titleRect.bottom() + 3;
    cell.responsibleIconRect = {textLeft, detailTop, smallIconSize, smallIconSize};
    const double responsibleLeft = textLeft + meetingTextIndent;
    // In a very narrow cell the right end stops at the name's left edge; the share below may then
    // turn negative and is clamped to 0.
    const double detailRight = std::max(responsibleLeft, width - textRightInset);
    const int dates = cell.startDateVisible ? 2 : 1;
    // Name and dates divide the line equally until a date reaches its full width. With both dates,
    // width 400 leaves 340 - 63 - 16 = 261, or 87 for each of the three. At width 600 the share of
    // 153.67 is cut to 145 for each date, and the name gets the remaining 171.
    const double share = (detailRight - responsibleLeft - columnGap * dates) / (dates + 1);
    const double dateColumn = std::clamp(share, 0.0, dateWidth);
    const double dueLeft = detailRight - dateColumn;
    const double startLeft = dueLeft - columnGap - dateColumn;
    cell.dueDateRect = {dueLeft, detailTop, dateColumn, detailLineHeight};
    cell.startDateRect = {startLeft, detailTop, dateColumn, detailLineHeight};
    // The name runs up to the first date column shown. The start date's rectangle is set even when
    // it is hidden, and paintEntry then passes over it.
    const double responsibleRight = (cell.startDateVisible ? startLeft : dueLeft) - columnGap;
    cell.responsibleRect = {responsibleLeft, detailTop,
                            std::max(0.0, responsibleRight - responsibleLeft), detailLineHeight};

    const double responsibleBottom = cell.responsibleRect.bottom();
    const qsizetype meetings = shownMeetingCount(entry, options);
    if (meetings > 0) {
        const auto links = entry.meetingLinks();
        double y = responsibleBottom + 5;
        // The count comes from the meeting uids and the lines from the link objects, so the loop
        // is bounded by both.
        for (qsizetype line = 0; line < meetings && line < links.size(); ++line) {
            cell.meetingLines.append(links[line]->displayString());
            cell.meetingIconRects.append({textLeft, y + 1, smallIconSize, smallIconSize});
            cell.meetingTextRects.append({textLeft + meetingTextIndent, y,
                                          std::max(0.0, width - 107 - meetingTextIndent),
                                          detailLineHeight});
            y += meetingLineHeight;
        }
        // The same sum as in rowHeightOf, by the same count, so the description begins where the
        // reserved meeting room ends.
        cell.descriptionTop = meetingLineHeight * double(meetings) + 5;
    }

    cell.descriptionMaxHeight = descriptionLimit(options);
    if (options.showDescription) {
        cell.description = entry.notes();
        cell.descriptionVisible = !kx::isNullOrEmpty(cell.description);
    }
    const double descriptionHeight =
        cell.descriptionVisible
            ? textHeight(cell.description, descriptionFont(), textWidth, cell.descriptionMaxHeight)
            : 0;
    cell.descriptionRect = {textLeft, responsibleBottom + 2 + cell.descriptionTop, textWidth,
                            descriptionHeight};
    // The title height is never below one line here, while rowHeight may pass 0; rowHeightOf adds
    // nothing in either case, so the heights agree. The separator takes the last pixel row of that
    // height.
    const double height = rowHeightOf(titleHeight, meetings, descriptionHeight);
    cell.bottomLine = {textLeft, height - 1, std::max(0.0, width - textLeft - bottomLineInset), 1};
    return cell;
}

QString vlentrycell::groupRowText(const VLEntriesRow& row)
{
    // The order matters: groupRowId is the index into this list, 0 for today up to 4 for sometime.
    static const QStringList titleKeys{u"EntryGroupTitleToday"_s, u"EntryGroupTitleTomorrow"_s,
                                       u"EntryGroupTitleThisWeek"_s, u"EntryGroupTitleNextWeek"_s,
                                       u"EntryGroupTitleSometime"_s};
    // An id outside the list gives an empty title, and the row then shows just the count in
    // brackets.
    const QString title = row.groupRowId >= 0 && row.groupRowId < titleKeys.size()
                              ? Strings::text(performStrings, titleKeys[row.groupRowId])
                              : QString();
    return u"%1 (%2)"_s.arg(title).arg(row.entryCount);
}

QString vlentrycell::accessibleText(const VLMeetingEntry& entry)
{
    // A missing value yields no label either, so the text never names a field without its value.
    const auto labelled = [](const QString& labelKey, const QString& value) {
        return value.isEmpty() ? QString() : Strings::text(performStrings, labelKey) + u' ' + value;
    };
    QStringList parts{
        entry.title(),
        entry.localizedTypeString(),
        entry.localizedStateString(),
        labelled(u"priority"_s, entry.localizedPriorityString()),
        labelled(u"responsible"_s, entry.responsibleDisplayName()),
        displayStringForDate(entry, entry.dueDate(), Strings::text(performStrings, u"dueDate"_s))};
    // A null QString equals an empty one, so this drops each missing part and no doubled commas
    // remain.
    parts.removeAll(QString());
    return parts.join(u", "_s);
}

VLEntryTableCellView::VLEntryTableCellView(const VLEntriesListModel& model, OptionsProvider options,
                                           QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_options(std::move(options))
{}

QSize VLEntryTableCellView::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The height is the model's and is not measured here; the width of 0 makes no demand on the
    // view.
    return {0, int(m_model.rowHeight(index.row()))};
}

void VLEntryTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (index.row() >= m_model.rows().size())
        return;
    const VLEntriesRow& row = m_model.rows()[index.row()];
    // Both kinds of row change the painter, by translation, pen or opacity; restoring it keeps
    // that from reaching the next cell.
    painter->save();
    if (row.isGroupRow()) {
        paintGroupRow(*painter, option, row);
    } else if (const auto entry = row.entry.lock()) {
        // The row holds its entry weakly; when the entry is gone, nothing is painted.
        paintEntry(*painter, option, *entry, row);
    }
    painter->restore();
}

void VLEntryTableCellView::paintEntry(QPainter& painter, const QStyleOptionViewItem& option,
                                      const VLMeetingEntry& entry, const VLEntriesRow& row) const
{
    QStyleOptionViewItem background = option;
    // An invalid index has no data, so the style draws only the panel for selection and hovering,
    // without any item text.
    initStyleOption(&background, QModelIndex());
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, &painter, widget);

    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool selected = option.state & QStyle::State_Selected;
    // The height of the row must come from this same width, or wrapped text would not fit its
    // rectangles.
    const VLEntryCellLayout cell =
        vlentrycell::layout(entry, m_options(), row.hideBottomRow, option.rect.width(), hovered);
    const QPalette& palette = option.palette;
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    // Hints keep the disabled colour in a selected row too, so they are not taken for values.
    const QColor hint = palette.color(QPalette::Disabled, QPalette::Text);
    // The translation comes after the panel, which is drawn with option.rect in the view's
    // coordinates; from here on the layout's rectangles apply as they are.
    painter.translate(option.rect.topLeft());

    drawImage(painter, entry.typeImage(), cell.typeRect);
    drawImage(painter, entry.stateImage(), cell.stateRect);
    drawImage(painter, entry.priorityImage(), cell.priorityRect);
    const QFont detail = vlentrycell::detailFont();
    drawText(painter, cell.numberRect, cell.number, detail, text, Qt::AlignRight | Qt::AlignTop);
    if (cell.titleWraps)
        drawWrappedText(painter, cell.titleRect, cell.title, vlentrycell::titleFont(), text);
    else
        drawText(painter, cell.titleRect, cell.title, vlentrycell::titleFont(), text);
    // The icon is drawn even without a responsible person, only fainter.
    drawImage(painter, kx::imageNamed(u"VLResponsibleTemplate"_s), cell.responsibleIconRect,
              cell.responsibleIconEnabled);
    drawText(painter, cell.responsibleRect, cell.responsible, detail,
             cell.responsibleIsHint ? hint : text);
    if (cell.startDateVisible)
        drawText(painter, cell.startDateRect, cell.startDate, detail,
                 cell.startDateIsHint ? hint : text);
    drawText(painter, cell.dueDateRect, cell.dueDate, detail, cell.dueDateIsHint ? hint : text);

    const QImage meetingImage = kx::imageNamed(u"VLMeetingSendTemplate"_s);
    for (qsizetype line = 0; line < cell.meetingLines.size(); ++line) {
        drawImage(painter, meetingImage, cell.meetingIconRects[line]);
        drawText(painter, cell.meetingTextRects[line], cell.meetingLines[line], detail, text);
    }
    if (cell.descriptionVisible)
        drawWrappedText(painter, cell.descriptionRect, cell.description,
                        vlentrycell::descriptionFont(), text);
    if (cell.bottomLineVisible)
        painter.fillRect(cell.bottomLine, palette.color(QPalette::Mid));
}

void VLEntryTableCellView::paintGroupRow(QPainter& painter, const QStyleOptionViewItem& option,
                                         const VLEntriesRow& row) const
{
    painter.setOpacity(0.9);
    painter.fillRect(option.rect, option.palette.color(QPalette::Window));
    // Full opacity returns before the text, so only the background is translucent.
    painter.setOpacity(1.0);
    QFont font = vlentrycell::detailFont();
    font.setBold(true);
    // The painter is not translated here, so the rectangle is the view's. In a row 300 wide the
    // text gets 300 - 14 - 10 = 276 and is elided beyond that.
    drawText(painter, option.rect.adjusted(14, 0, -10, 0), vlentrycell::groupRowText(row), font,
             option.palette.color(QPalette::WindowText), Qt::AlignLeft | Qt::AlignVCenter);
}
