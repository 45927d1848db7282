#pragma once

#include <QSizeF>

class QPainter;
class QRectF;
class QWidget;

// The bezel of the toolbar status view, as wide as the view; it takes no clicks itself.
class KXToolbarStatusCell
{
public:
    static constexpr int cellHeight = 25;

    double currentWidth() const { return m_currentWidth; }
    void setCurrentWidth(double width) { m_currentWidth = width; }
    QSizeF cellSize() const { return {m_currentWidth, double(cellHeight)}; }
    void drawBezel(QPainter& painter, const QRectF& rect, const QWidget* view) const;

private:
    double m_currentWidth = 500;
};
