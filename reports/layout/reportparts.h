#pragma once

#include "reports/layout/vlprintingparttable.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class KXPrintView;
class QFont;
class VLPrintingPartLine;
class VLPrintingPartSectionHeader;
class VLPrintingPartText;

// Builds one table row of a meeting report, column by column from the left.
class ReportRow
{
public:
    // Rows of the section tables stand this far inside the content on either side.
    static constexpr qreal sectionMargin = 13;

    explicit ReportRow(qreal marginTop = 0, qreal minRowHeight = 0, qreal margins = sectionMargin);

    // A text column that shows each paragraph on one line, cut off where it is too long.
    ReportRow& text(qreal width, const QFont& font, const QString& text,
                    Qt::Alignment alignment = Qt::AlignLeft);
    // A one-line text column just as wide as its text needs.
    ReportRow& fittingText(const QFont& font, const QString& text);
    // A text column that wraps, going on on the next pages when the page is full.
    ReportRow& wrappingText(qreal width, const QFont& font, const QString& text);
    // An image column; `oval` clips the image to the oval inscribed in its square.
    ReportRow& image(qreal width, const QImage& image, const QSizeF& size = {16, 16},
                     bool oval = false);

    // The width of the columns so far.
    qreal width() const;

    std::unique_ptr<VLPrintingPartTable> take() { return std::move(m_row); }

private:
    std::unique_ptr<VLPrintingPartTable> m_row;
};

// Makes the parts of the meeting reports in the fonts and colours of a view.
class ReportParts
{
public:
    explicit ReportParts(const KXPrintView& view);

    // The width of the section tables: the content width less the rows' margins.
    qreal tableWidth() const;

    // The report title in the accent colour, on one line.
    std::unique_ptr<VLPrintingPartText> title(const QString& title) const;
    static std::unique_ptr<VLPrintingPartText> text(const QFont& font, const QString& string,
                                                    bool wraps = false, qreal marginTop = 0);
    // A text indented by the left margin, with the section margin on its right.
    static std::unique_ptr<VLPrintingPartText>
    indentedText(const QFont& font, const QString& string, bool wraps, qreal marginLeft);
    // A section rule, inside the section margins.
    static std::unique_ptr<VLPrintingPartLine> rule(qreal marginTop);
    // A rule across the whole content width.
    static std::unique_ptr<VLPrintingPartLine> fullRule();
    // The band that opens a section or a group of entries, in the accent colour; it never
    // ends a page without room below it.
    std::unique_ptr<VLPrintingPartSectionHeader> band(const QString& title,
                                                      const QImage& image = {}) const;

private:
    const KXPrintView& m_view;
};
