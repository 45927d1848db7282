#pragma once

#include <QColor>
#include <QWidget>

// An opaque view filled with one colour (white by default), with an optional separator line
// along its bottom edge.
class KXColoredBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit KXColoredBackgroundView(QWidget* parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    bool drawsBorder() const { return m_drawsBorder; }
    void setDrawsBorder(bool draws);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor = Qt::white;
    bool m_drawsBorder = false;
};
