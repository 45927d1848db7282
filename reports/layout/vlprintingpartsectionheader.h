#pragma once

#include "reports/layout/vlprintingparttext.h"

#include <QColor>
#include <QImage>

// The coloured band that opens a section of a report: a title, optionally behind a small
// image, on a filled background. The title is drawn in black or white, whichever stands out
// on the background.
class VLPrintingPartSectionHeader : public VLPrintingPartText
{
public:
    // The image's box and how far it pushes the title to the right.
    static constexpr qreal imageSide = 14;
    static constexpr qreal imageAdvance = 18;

    VLPrintingPartSectionHeader();

    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // From the band's left edge to the image or title.
    qreal textInset() const { return m_textInset; }
    void setTextInset(qreal inset) { m_textInset = inset; }
    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    // Light (0) or dark (1) background, as the report builder chose it.
    int backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(int style) { m_backgroundStyle = style; }

    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF& content) override;
    void drawInRect(const QRectF& rect, const PrintDrawContext& context) const override;
    QString kindName() const override;

    // Where the title starts in a band of that frame.
    QPointF titleOrigin(const QRectF& rect) const;

private:
    QRectF innerRect(const QRectF& rect) const;

    QImage m_image;
    qreal m_textInset = 13;
    QColor m_backgroundColor;
    int m_backgroundStyle = 1;
};
