#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;

// What an object shown as a token tells about itself.
class RWTokenItemRepresentedObject
{
public:
    virtual ~RWTokenItemRepresentedObject() = default;
    virtual QString tokenTitle() const = 0;
    virtual QImage tokenImage() const = 0; // may be null
};

// One rounded token of a token field: its title, optional image and menu arrow, its geometry
// and its drawing in the normal, hover and selected modes. It does not keep its object alive.
class RWTokenItem
{
public:
    enum DrawingMode : unsigned { Normal = 0, UnderMouse = 1, Selected = 2 };

    RWTokenItem(const std::shared_ptr<RWTokenItemRepresentedObject>& object, unsigned controlSize);

    QString title() const { return m_title; }
    QImage image() const { return m_image; }
    std::shared_ptr<RWTokenItemRepresentedObject> representedObject() const
    {
        return m_representedObject.lock();
    }
    bool hasMenu() const { return m_hasMenu; }
    void setHasMenu(bool hasMenu);
    unsigned controlSize() const { return m_controlSize; }
    void setControlSize(unsigned controlSize);
    unsigned drawingMode() const { return m_drawingMode; }
    void setDrawingMode(unsigned mode) { m_drawingMode = mode; }
    QRectF itemRect() const { return m_itemRect; }
    void setItemRect(const QRectF& rect) { m_itemRect = rect; }

    QSizeF cellSize() const;
    QSizeF cellSizeForTitleSize(const QSizeF& titleSize) const;
    QRectF titleRectForBounds(const QRectF& bounds) const;
    QRectF imageRectForBounds(const QRectF& bounds) const;
    QRectF buttonRectForBounds(const QRectF& bounds) const;
    static QPainterPath tokenPathForBounds(const QRectF& bounds);
    // Where the menu arrow goes in a token of those bounds.
    static QRectF arrowRectForBounds(const QRectF& bounds);
    static QColor tokenFillColorForDrawingMode(unsigned mode);
    static QColor tokenStrokeColorForDrawingMode(unsigned mode); // invalid: no stroke
    static QColor tokenTitleColorForDrawingMode(unsigned mode);

    void drawWithFrame(QPainter& painter, const QRectF& frame) const;
    // The open "V" of the menu arrow, shared with the token attachment cell.
    static void drawDownButtonWithFrame(QPainter& painter, const QRectF& buttonRect,
                                        const QColor& color);

    QFont font() const;

private:
    std::weak_ptr<RWTokenItemRepresentedObject> m_representedObject;
    QString m_title;
    QImage m_image;
    bool m_hasMenu = false;
    unsigned m_controlSize = 0;
    unsigned m_drawingMode = Normal;
    QRectF m_itemRect;
    mutable QSizeF m_cellSize; // cached; the title, font and arrow decide it
};
