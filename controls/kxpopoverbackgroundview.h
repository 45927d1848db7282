#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>

// The rounded background of a kit popover with the arrow that points at the anchor. Its
// geometry is worked out bottom-up, as the placement on the screen is, and flipped once for
// painting and for placing the content. Where the screen cannot show translucent windows it
// draws an opaque frame instead: its whole rectangle filled, without the arrow's strip.
class KXPopoverBackgroundView : public QWidget
{
    Q_OBJECT

public:
    // Edges of the anchor on which a popover stands; its arrow is on its own opposite side.
    enum Edge : unsigned { MinXEdge = 0, MinYEdge = 1, MaxXEdge = 2, MaxYEdge = 3 };

    static QSizeF sizeForBackgroundViewWithContentSizePopoverEdge(const QSizeF& contentSize,
                                                                  unsigned edge);
    // The content's frame in the background, bottom-up.
    static QRectF contentViewFrameForContentFramePopoverEdge(const QRectF& contentFrame,
                                                             unsigned edge);
    static unsigned arrowEdgeForPopoverEdge(unsigned edge);
    // A background frame (bottom-up) without the strip that holds the arrow.
    static QRectF frameWithoutArrowStrip(const QRectF& frame, unsigned edge);
    // The outline around body (bottom-up view coordinates) with an 11-pt arrow on arrowEdge
    // whose tip points at anchorCentre.
    static QPainterPath popoverPath(const QRectF& body, unsigned arrowEdge,
                                    const QPointF& anchorCentre);

    // originScreenRect: the anchor, bottom-up on the screen.
    KXPopoverBackgroundView(const QSizeF& size, unsigned edge, const QRectF& originScreenRect,
                            QWidget* parent = nullptr);

    unsigned popoverEdge() const { return m_popoverEdge; }
    QRectF screenOriginRect() const { return m_screenOriginRect; }
    void setScreenOriginRect(const QRectF& rect);
    unsigned popoverAppearance() const { return m_popoverAppearance; }
    void setPopoverAppearance(unsigned appearance);
    QColor fillColor() const { return m_fillColor; }
    // Opaque: the whole view is filled and framed, the content 5 points from the lower left
    // edges whatever the edge. Set before the view is shown.
    bool drawsOpaqueFrame() const { return m_drawsOpaqueFrame; }
    void setDrawsOpaqueFrame(bool opaque);

    // The outline in this view's bottom-up coordinates.
    QPainterPath popoverPathForEdge(unsigned edge) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeContent();

    unsigned m_popoverEdge;
    QColor m_fillColor;
    unsigned m_popoverAppearance = 0;
    QRectF m_screenOriginRect;
    bool m_drawsOpaqueFrame = false;
};
