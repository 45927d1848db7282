#pragma once

#include <QColor>
#include <QWidget>

class KXProgressSpinner;

// The placeholder that stands in for the page's content while the report is laid out again:
// white, framed by hairlines, with a spinner in its middle that turns only while it is shown.
class KXPrintPreviewProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit KXPrintPreviewProgressView(QWidget* parent = nullptr);

    void setVisible(bool visible) override;
    bool isSpinning() const;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void tile();

    QColor m_backgroundColor = Qt::white;
    QColor m_borderColor;
    KXProgressSpinner* m_progress = nullptr;
};
