#pragma once

#include <QImage>
#include <QWidget>

class QPainter;

// A round picture: the image drawn into the view clipped to the inscribed oval.
class RWImageButton : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    QImage image() const { return m_image; }
    void setImage(const QImage& image);

    // The image drawn into rect, clipped to the oval inscribed in it.
    static void drawRoundImage(QPainter& painter, const QImage& image, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
