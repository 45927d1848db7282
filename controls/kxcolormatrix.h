#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// The grid of 117 colour swatches (13 rows of 9) in the colour picker's menu: index 0 is the
// clear colour standing for no colour, 1-8 greys, then one row per hue. A swatch is chosen by
// a press released on it, or by Return on the focused swatch.
class KXColorMatrix : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columns = 9;
    static constexpr int rows = 13;
    static constexpr int swatchCount = columns * rows;
    static constexpr int swatchSide = 15;

    explicit KXColorMatrix(QWidget* parent = nullptr);

    // The palette, built once; index 0 is transparent.
    static const QList<QColor>& palette();

    // The palette colour of the chosen swatch; invalid when none was chosen.
    QColor selectedColor() const;
    int selectedIndex() const { return m_selectedIndex; }
    int focusedIndex() const { return m_focusedIndex; }

    QRectF contentRect() const;
    QRectF swatchRectForIndex(int index) const;
    // The swatch under a point of the view; -1 outside the content.
    int indexAtPoint(const QPointF& point) const;

    QSize sizeHint() const override;

signals:
    void colorPicked(KXColorMatrix* sender);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setFocusedIndex(int index);
    void choose(int index);

    int m_focusedIndex = 0;
    int m_selectedIndex = -1;
    int m_lastFocusedIndex = 0;
    bool m_mouseDown = false;
};
