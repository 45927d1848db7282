#pragma once

#include "reports/layout/vlprintingpart.h"

#include <memory>
#include <vector>

class VLPrintingPartTableColumn;
class VLPrintingPartTableColumnOverflow;

// One row of a report table: text and image columns side by side, each as wide as the report
// builder says. Text columns after the first stand 4 points inside their width. A row that
// holds cut columns gathers their pieces into one overflow part for each following page.
class VLPrintingPartTable : public VLPrintingPart
{
public:
    enum ColumnType { TextColumn = 0, ImageColumn = 1 };
    // How far text columns after the first stand inside their width.
    static constexpr qreal columnInset = 4;

    VLPrintingPartTable();
    ~VLPrintingPartTable() override;

    // A new column at the right end, owned by the row; null for an unknown type.
    VLPrintingPartTableColumn* addColumnOfType(int type);
    const std::vector<std::unique_ptr<VLPrintingPartTableColumn>>& columns() const
    {
        return m_columns;
    }
    // The least height of the row's content, margins left out; single lines of columns are
    // centred in it.
    qreal minRowHeight() const { return m_minRowHeight; }
    void setMinRowHeight(qreal height) { m_minRowHeight = height; }

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    bool hasOverflow() const override;
    QString kindName() const override;
    QString text() const override;

private:
    void takeOverflowPieces(const VLPrintingPartTableColumn& column);

    std::vector<std::unique_ptr<VLPrintingPartTableColumn>> m_columns;
    qreal m_minRowHeight = 0;
};

// The pieces of a row's cut columns that go onto one following page. Its frame is the union
// of theirs.
class VLPrintingPartTableOverflow : public VLPrintingPartOverflow
{
public:
    using Pieces = std::vector<std::shared_ptr<VLPrintingPartTableColumnOverflow>>;

    const Pieces& columns() const { return m_columns; }
    void appendColumn(std::shared_ptr<VLPrintingPartTableColumnOverflow> piece);

    QRectF frame() const override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString kindName() const override;
    QString text() const override;

private:
    Pieces m_columns;
};
