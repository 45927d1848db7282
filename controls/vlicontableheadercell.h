#pragma once

#include <QHash>
#include <QHeaderView>
#include <QImage>

// A table header whose sections may show an image before their title. A section narrower than
// 26 points shows only its image, centred; the first section never shows one.
class VLIconTableHeaderCell : public QHeaderView
{
    Q_OBJECT

public:
    struct Layout
    {
        QRectF image; // empty when no image is drawn
        QRectF text;
        bool drawsTitle = true;
    };

    explicit VLIconTableHeaderCell(Qt::Orientation orientation, QWidget* parent = nullptr);

    void setHeaderImage(int logicalIndex, const QImage& image);
    QImage headerImage(int logicalIndex) const { return m_images.value(logicalIndex); }

    // Where the image and the title of a section with that frame go.
    static Layout layoutForFrame(const QRectF& frame, bool hasImage);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QHash<int, QImage> m_images;
};
