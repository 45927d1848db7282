#pragma once

#include "reports/layout/textattributes.h"
#include "reports/layout/textcontainer.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <vector>

class QVariant;
class TextFlow;
struct PrintDrawContext;

// The part of a cut table column that goes onto one following page.
class VLPrintingPartTableColumnOverflow
{
public:
    virtual ~VLPrintingPartTableColumnOverflow();

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    virtual void drawInRect(const QRectF& rect, const PrintDrawContext& context) const = 0;
    virtual QString text() const = 0;

private:
    QRectF m_frame;
};

// The lines of a text column that go onto one following page.
class VLPrintingPartTableColumnTextOverflow : public VLPrintingPartTableColumnOverflow
{
public:
    explicit VLPrintingPartTableColumnTextOverflow(TextContainer container);

    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString text() const override;

private:
    TextContainer m_container;
};

// One column of a table row: its width comes from the report builder, its frame from
// measuring the row. Text settings only apply to text columns.
class VLPrintingPartTableColumn
{
public:
    using OverflowColumns = std::vector<std::shared_ptr<VLPrintingPartTableColumnOverflow>>;

    VLPrintingPartTableColumn() = default;
    virtual ~VLPrintingPartTableColumn();
    VLPrintingPartTableColumn(const VLPrintingPartTableColumn&) = delete;
    VLPrintingPartTableColumn& operator=(const VLPrintingPartTableColumn&) = delete;

    virtual void setFont(const QFont&) {}
    virtual void setTextColor(const QColor&) {}
    virtual void setTextAlignment(Qt::Alignment) {}
    // A text column shows a string, an image column an image; any other value shows nothing.
    virtual void setObjectValue(const QVariant& value) = 0;

    // The size the content takes in the column's rect of the row being measured; the row
    // uses the height. A text column may cut itself across following pages.
    virtual QSizeF sizeForRemainingRectContentRect(const QRectF& remaining,
                                                   const QRectF& content) = 0;
    virtual void drawInRect(const QRectF& rect, const PrintDrawContext& context) const = 0;
    // The size the content needs within the bounds' size; none for images.
    virtual QSizeF neededSizeForBounds(const QRectF&) const { return {0, 0}; }
    virtual bool hasOverflow() const { return false; }
    const OverflowColumns& overflowColumns() const { return m_overflowColumns; }
    // Image columns keep their given x; text columns after the first are inset.
    virtual bool isImageColumn() const = 0;
    virtual QString text() const { return {}; }

    qreal width() const { return m_width; }
    void setWidth(qreal width) { m_width = width; }
    bool wraps() const { return m_wraps; }
    virtual void setWraps(bool wraps) { m_wraps = wraps; }
    // An image column clips its image to the oval inscribed in the image's rect.
    bool shouldMaskImage() const { return m_shouldMaskImage; }
    void setShouldMaskImage(bool mask) { m_shouldMaskImage = mask; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF& size) { m_imageSize = size; }
    // The height of one line of the content, by which rows of a minimum height centre it.
    qreal lineHeight() const { return m_lineHeight; }
    void setLineHeight(qreal height) { m_lineHeight = height; }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

protected:
    OverflowColumns& mutableOverflowColumns() { return m_overflowColumns; }

private:
    OverflowColumns m_overflowColumns;
    bool m_shouldMaskImage = false;
    bool m_wraps = false;
    qreal m_width = 0;
    qreal m_lineHeight = 0;
    QSizeF m_imageSize{16, 16};
    QRectF m_frame;
};

// A column of text. A wrapping text that does not fit the room left on the page keeps the
// lines that fit and cuts the rest into pieces, one for each following page, each starting
// at the top of the page's content.
class VLPrintingPartTableColumnText : public VLPrintingPartTableColumn
{
public:
    VLPrintingPartTableColumnText();
    ~VLPrintingPartTableColumnText() override;

    // Also makes the line height that of the font.
    void setFont(const QFont& font) override;
    void setTextColor(const QColor& color) override { m_attributes.color = color; }
    void setTextAlignment(Qt::Alignment alignment) override { m_attributes.alignment = alignment; }
    void setWraps(bool wraps) override;
    void setObjectValue(const QVariant& value) override;

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QSizeF neededSizeForBounds(const QRectF& bounds) const override;
    bool hasOverflow() const override;
    bool isImageColumn() const override { return false; }
    QString text() const override;

private:
    QSizeF calculateOverflowForRemainingRectContentRect(const QRectF& remaining,
                                                        const QRectF& content,
                                                        std::shared_ptr<const TextLines> lines);

    TextAttributes m_attributes;
    std::shared_ptr<const TextFlow> m_flow;
    TextContainer m_container;
};

// A column showing an image at the column's image size, centred in the row's height.
class VLPrintingPartTableColumnImage : public VLPrintingPartTableColumn
{
public:
    void setObjectValue(const QVariant& value) override;

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    bool isImageColumn() const override { return true; }

private:
    QImage m_image;
};
