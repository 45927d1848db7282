/*
 * Sets up the rows, texts, rules and bands that reports are composed of, so that they share
 * margins and fonts. ReportRow wraps one table and returns itself from each column call, so calls
 * can be chained; take() moves the table out and must come last, as the row has nothing to add to
 * afterwards. ReportParts reads fonts, colours and the content width from a view, while its static
 * makers need no view.
 */
#include "reports/layout/reportparts.h"

#include "reports/layout/kxprintview.h"
#include "reports/layout/vlprintingpartsectionheader.h"
#include "reports/layout/vlprintingparttablecolumn.h"
#include "reports/layout/vlprintingparttext.h"

#include <QVariant>

#include <limits>

namespace {

// Bands keep this far from the previous part, and this much room below them on the page.
constexpr qreal bandMarginTop = 12;
constexpr qreal bandSpareHeight = 16;

} // namespace

// The one value in margins goes to both sides, so a row with 13 is 26 narrower than the content.
ReportRow::ReportRow(qreal marginTop, qreal minRowHeight, qreal margins)
    : m_row(std::make_unique<VLPrintingPartTable>())
{
    m_row->setMarginTop(marginTop);
    m_row->setMarginLeft(margins);
    m_row->setMarginRight(margins);
    m_row->setMinRowHeight(minRowHeight);
}

ReportRow& ReportRow::text(qreal width, const QFont& font, const QString& text,
                           Qt::Alignment alignment)
{
    VLPrintingPartTableColumn* column = m_row->addColumnOfType(VLPrintingPartTable::TextColumn);
    column->setWidth(width);
    column->setFont(font);
    column->setTextAlignment(alignment);
    column->setObjectValue(text);
    return *this;
}

ReportRow& ReportRow::fittingText(const QFont& font, const QString& text)
{
    // The column starts with width 0 and gets its real width below. Font and text have to be in
    // place first, because the measurement depends on them.
    this->text(0, font, text);
    VLPrintingPartTableColumn& column = *m_row->columns().back();
    // Bounds without a practical limit let the text report its full width instead of one cut to
    // the space given.
    constexpr qreal unbounded = std::numeric_limits<qreal>::max();
    column.setWidth(column.neededSizeForBounds(QRectF(0, 0, unbounded, unbounded)).width());
    return *this;
}

ReportRow& ReportRow::wrappingText(qreal width, const QFont& font, const QString& text)
{
    VLPrintingPartTableColumn* column = m_row->addColumnOfType(VLPrintingPartTable::TextColumn);
    column->setWidth(width);
    column->setFont(font);
    column->setWraps(true);
    column->setObjectValue(text);
    return *this;
}

// The column's width and the image's size are independent: a width of 20 with the default size
// leaves 4 points of the column beside a 16-point image.
ReportRow& ReportRow::image(qreal width, const QImage& image, const QSizeF& size, bool oval)
{
    VLPrintingPartTableColumn* column = m_row->addColumnOfType(VLPrintingPartTable::ImageColumn);
    column->setWidth(width);
    column->setImageSize(size);
    column->setShouldMaskImage(oval);
    column->setObjectValue(image);
    return *this;
}

// Margins are not included. With columns of 100 and 60 this is 160, and tableWidth() less that is
// what remains for a last column in a row with the default margins.
qreal ReportRow::width() const
{
    qreal width = 0;
    for (const auto& column : m_row->columns())
        width += column->width();
    return width;
}

// Only a reference is kept, so the view must outlive this object.
ReportParts::ReportParts(const KXPrintView& view)
    : m_view(view)
{}

qreal ReportParts::tableWidth() const
{
    // A content width of 515 gives 515 - 26 = 489. This fits rows built with the default margins
    // only.
    return m_view.contentRect().width() - 2 * ReportRow::sectionMargin;
}

std::unique_ptr<VLPrintingPartText> ReportParts::title(const QString& title) const
{
    auto part = std::make_unique<VLPrintingPartText>();
    part->setFont(m_view.titleFont());
    part->setTextColor(m_view.attentionColor());
    part->setString(title);
    return part;
}

std::unique_ptr<VLPrintingPartText> ReportParts::text(const QFont& font, const QString& string,
                                                      bool wraps, qreal marginTop)
{
    auto part = std::make_unique<VLPrintingPartText>();
    part->setFont(font);
    part->setWraps(wraps);
    part->setMarginTop(marginTop);
    part->setString(string);
    return part;
}

std::unique_ptr<VLPrintingPartText>
ReportParts::indentedText(const QFont& font, const QString& string, bool wraps, qreal marginLeft)
{
    // The top margin stays at the default 0 of text(); only the sides are set here.
    auto part = text(font, string, wraps);
    part->setMarginLeft(marginLeft);
    part->setMarginRight(ReportRow::sectionMargin);
    return part;
}

std::unique_ptr<VLPrintingPartLine> ReportParts::rule(qreal marginTop)
{
    auto part = std::make_unique<VLPrintingPartLine>();
    part->setMarginTop(marginTop);
    part->setMarginLeft(ReportRow::sectionMargin);
    part->setMarginRight(ReportRow::sectionMargin);
    return part;
}

std::unique_ptr<VLPrintingPartLine> ReportParts::fullRule()
{
    return std::make_unique<VLPrintingPartLine>();
}

std::unique_ptr<VLPrintingPartSectionHeader> ReportParts::band(const QString& title,
                                                               const QImage& image) const
{
    auto part = std::make_unique<VLPrintingPartSectionHeader>();
    part->setFont(m_view.sectionTitleFont());
    part->setBackgroundColor(m_view.attentionColor());
    // The same 13 points as the rows' margin, so the band's text is inset as far as the rows below
    // it.
    part->setTextInset(ReportRow::sectionMargin);
    part->setMarginTop(bandMarginTop);
    part->setSpareHeight(bandSpareHeight);
    part->setImage(image);
    part->setString(title);
    return part;
}
