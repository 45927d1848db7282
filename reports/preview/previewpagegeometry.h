#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QSizeF>

// The arithmetic of the preview page, apart from the widgets: where the paper, the page and
// its bands stand on screen at a zoom, where the centre view puts the paper, and how far a
// band follows a height drag. Screen lengths are whole points, rounded half away from zero.

// What the page of a report is placed from: its paper and margins in points, the zoom, and
// the bands shown with their heights.
struct PreviewPageInput
{
    QSizeF paperSize;
    qreal marginLeft = 0;
    qreal marginRight = 0;
    qreal marginTop = 0;
    qreal marginBottom = 0;
    qreal scale = 1;
    bool drawsHeader = false;
    qreal headerHeight = 0;
    bool drawsFooter = false;
    qreal footerHeight = 0;
};

struct PreviewPageGeometry
{
    QSize paperSize;
    // The page within the margins, in the paper.
    QRect pageRect;
    // The bands and the content between them, in the page; a hidden band is empty.
    QRect headerRect;
    QRect contentRect;
    QRect footerRect;

    static PreviewPageGeometry forPage(const PreviewPageInput& input);
};

// A length in points shown at the zoom.
int screenLength(qreal points, qreal scale);

// The paper's place in an area: centred for alignment 0; the others put it at the left, in
// the middle or at the right, and at the top, in the middle or at the bottom:
// 1 middle/bottom, 2 left/bottom, 3 right/bottom, 4 left/middle, 5 middle/top, 6 left/top,
// 7 right/top, 8 right/middle.
QPoint alignedPaperOrigin(unsigned alignment, const QSize& area, const QSize& paper);

// The centre view fills its clip view and leaves at least 12 points around the paper.
QSize centerViewSize(const QSize& clipSize, const QSize& paperSize);

// A band's height while its inner edge is dragged: the header grows as the pointer moves
// down, the footer as it moves up, by the whole points moved; the height stops at the limits.
struct BandHeightDrag
{
    enum class Limit { None, Lower, Upper };

    qreal height = 0;
    Limit limit = Limit::None;

    static BandHeightDrag follow(qreal startHeight, qreal pressY, qreal pointerY, bool header,
                                 qreal minimum, qreal maximum);
};

// The drag limits of a band, in points on paper.
inline constexpr qreal minimumBandHeight = 12;
inline constexpr qreal maximumBandHeight = 100;
