/*
 * Lays out one table row by measuring its columns from left to right; the tallest sets the row's
 * height. Measuring also fixes the column frames, which drawing reuses with a new top, so a row
 * must be measured before it is drawn. Pieces of cut columns are regrouped from per column to per
 * page, and each resulting overflow part draws its pieces at the frames they already carry.
 */
#include "reports/layout/vlprintingparttable.h"

#include "reports/layout/vlprintingparttablecolumn.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Cells of a row and lines of a cell as descriptions of laid-out pages show them.
const QString cellSeparator = u" | "_s;

} // namespace

VLPrintingPartTable::VLPrintingPartTable() = default;

VLPrintingPartTable::~VLPrintingPartTable() = default;

VLPrintingPartTableColumn* VLPrintingPartTable::addColumnOfType(int type)
{
    std::unique_ptr<VLPrintingPartTableColumn> column;
    if (type == TextColumn)
        column = std::make_unique<VLPrintingPartTableColumnText>();
    else if (type == ImageColumn)
        column = std::make_unique<VLPrintingPartTableColumnImage>();
    else
        return nullptr;
    return m_columns.emplace_back(std::move(column)).get();
}

QSizeF VLPrintingPartTable::sizeForRemainingRectContentRect(const QRectF& remaining,
                                                            const QRectF& content)
{
    // Parts of an earlier measurement must go first, or takeOverflowPieces would append the new
    // pieces to them.
    mutableOverflowParts().clear();
    // The right margin plays no part: the columns take the widths they are given.
    qreal x = remaining.x() + marginLeft();
    const qreal y = remaining.y() + marginTop();
    const qreal height = remaining.height() - marginTop() - marginBottom();
    qreal rowHeight = 0;
    for (size_t index = 0; index < m_columns.size(); ++index) {
        VLPrintingPartTableColumn& column = *m_columns[index];
        QRectF rect(x, y, column.width(), height);
        // The inset moves only the left edge, so the text gets narrower: a column 50 wide at 100
        // spans 104 to 150, and the next one still starts at 150.
        if (index > 0 && !column.isImageColumn())
            rect.setLeft(rect.left() + columnInset);
        const qreal columnHeight = column.sizeForRemainingRectContentRect(rect, content).height();
        column.setFrame(QRectF(rect.x(), y, rect.width(), columnHeight));
        rowHeight = std::max(rowHeight, columnHeight);
        if (column.hasOverflow())
            takeOverflowPieces(column);
        x += column.width();
    }
    rowHeight = std::max(rowHeight, m_minRowHeight);
    return {remaining.width(), rowHeight + marginTop() + marginBottom()};
}

void VLPrintingPartTable::takeOverflowPieces(const VLPrintingPartTableColumn& column)
{
    OverflowParts& parts = mutableOverflowParts();
    const auto& pieces = column.overflowColumns();
    // A column cut into three keeps the first piece itself and gives two here, for parts 0 and 1.
    // A part is added only when a column reaches further than those before it, and the cast relies
    // on this loop adding just that type.
    for (size_t page = 0; page < pieces.size(); ++page) {
        if (parts.size() <= page)
            parts.push_back(std::make_shared<VLPrintingPartTableOverflow>());
        static_cast<VLPrintingPartTableOverflow&>(*parts[page]).appendColumn(pieces[page]);
    }
}

void VLPrintingPartTable::drawInRect(const QRectF& rect, const PrintDrawContext& context) const
{
    const qreal top = rect.y() + marginTop();
    for (const auto& column : m_columns) {
        QRectF columnRect = column->frame();
        columnRect.moveTop(top);
        // The shift is taken from one line, not from the column's whole height: a least height of
        // 20 and a line of 14 move the column down by 3.
        if (m_minRowHeight > column->lineHeight())
            columnRect.translate(0, std::round((m_minRowHeight - column->lineHeight()) / 2));
        column->drawInRect(columnRect, context);
    }
}

bool VLPrintingPartTable::hasOverflow() const
{
    // Columns decide by their own wrap flags whether to cut, so the row's flag is not asked.
    return !overflowParts().empty();
}

QString VLPrintingPartTable::kindName() const
{
    return u"Table"_s;
}

QString VLPrintingPartTable::text() const
{
    QStringList cells;
    for (const auto& column : m_columns)
        cells << column->text();
    return cells.join(cellSeparator);
}

void VLPrintingPartTableOverflow::appendColumn(
    std::shared_ptr<VLPrintingPartTableColumnOverflow> piece)
{
    m_columns.push_back(std::move(piece));
}

QRectF VLPrintingPartTableOverflow::frame() const
{
    // Uniting a null rectangle with another gives the other, so the empty start does not stretch
    // the frame to the origin.
    QRectF frame;
    for (const auto& piece : m_columns)
        frame = frame.united(piece->frame());
    return frame;
}

void VLPrintingPartTableOverflow::drawInRect(const QRectF&, const PrintDrawContext& context) const
{
    for (const auto& piece : m_columns)
        piece->drawInRect(piece->frame(), context);
}

QString VLPrintingPartTableOverflow::kindName() const
{
    return u"TableOverflow"_s;
}

QString VLPrintingPartTableOverflow::text() const
{
    QStringList cells;
    for (const auto& piece : m_columns)
        cells << piece->text();
    return cells.join(cellSeparator);
}
