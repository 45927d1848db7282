#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

struct PrintDrawContext;
class VLPrintingPartOverflow;

// One layout block of a report. The paginating view asks a part for the height it needs in
// the room left on a page, gives it a frame there and later has it draw itself into that
// frame. A part whose text wraps may cut itself: it keeps the first piece and hands the rest
// to overflow parts, one for each following page. The base takes the remaining width and no
// height, and draws nothing. Coordinates are page points, y growing downwards.
class VLPrintingPart
{
public:
    using OverflowParts = std::vector<std::shared_ptr<VLPrintingPartOverflow>>;

    VLPrintingPart() = default;
    virtual ~VLPrintingPart();
    VLPrintingPart(const VLPrintingPart&) = delete;
    VLPrintingPart& operator=(const VLPrintingPart&) = delete;

    // The size the part takes on the current page, its margins included, given the still
    // free rect of the page and the page's whole content rect; only the height counts.
    // Measuring again builds the overflow parts anew.
    virtual QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content);
    virtual void drawInRect(const QRectF& rect, const PrintDrawContext& context) const;
    // True when the part wraps and was cut.
    virtual bool hasOverflow() const;
    const OverflowParts& overflowParts() const { return m_overflowParts; }

    // What the part is and the text it shows, for descriptions of laid-out pages.
    virtual QString kindName() const;
    virtual QString text() const;

    bool wraps() const { return m_wraps; }
    virtual void setWraps(bool wraps) { m_wraps = wraps; }
    qreal marginLeft() const { return m_marginLeft; }
    void setMarginLeft(qreal margin) { m_marginLeft = margin; }
    qreal marginRight() const { return m_marginRight; }
    void setMarginRight(qreal margin) { m_marginRight = margin; }
    qreal marginTop() const { return m_marginTop; }
    void setMarginTop(qreal margin) { m_marginTop = margin; }
    qreal marginBottom() const { return m_marginBottom; }
    void setMarginBottom(qreal margin) { m_marginBottom = margin; }
    // Room that must stay free on the page below the part; without it the part starts a
    // new page.
    qreal spareHeight() const { return m_spareHeight; }
    void setSpareHeight(qreal height) { m_spareHeight = height; }

    // Where the part stands on its page.
    virtual QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }

protected:
    OverflowParts& mutableOverflowParts() { return m_overflowParts; }

private:
    OverflowParts m_overflowParts;
    bool m_wraps = false;
    qreal m_marginLeft = 0;
    qreal m_marginRight = 0;
    qreal m_marginTop = 0;
    qreal m_marginBottom = 0;
    qreal m_spareHeight = 0;
    QRectF m_frame;
};

// A part that continues another one on a following page. It comes with its frame and is
// never measured.
class VLPrintingPartOverflow : public VLPrintingPart
{};

// A thin light grey rule across the part, above its bottom margin.
class VLPrintingPartLine : public VLPrintingPart
{
public:
    // Hairline widths on screen and on paper.
    static constexpr qreal screenWidth = 0.25;
    static constexpr qreal paperWidth = 0.5;

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString kindName() const override;
};
