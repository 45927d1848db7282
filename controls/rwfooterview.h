#pragma once

#include <QColor>
#include <QWidget>

// A bar with an optional background and an optional line along its top edge.
class RWFooterView : public QWidget
{
    Q_OBJECT

public:
    explicit RWFooterView(QWidget* parent = nullptr);

    bool drawsFooter() const { return m_drawsFooter; }
    void setDrawsFooter(bool draws);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    bool isOpaque() const { return m_drawsBackground; }

    // Screen readers meet the bar as a tool bar of this name (that of the list it serves), not
    // as a nameless panel. Call it as the bar is made.
    void setToolBarName(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_drawsFooter = false;
    bool m_drawsBackground = true;
    QColor m_backgroundColor;
    QColor m_borderColor;
};
