#pragma once

#include <QSizeF>

// The zoom arithmetic of the print preview, apart from the widgets. A zoom is a scale from
// page points to screen points; 100 % shows a page at its physical size on the screen.

// The scale of 100 % on a screen of that pixel width and physical width; a screen that
// reports no physical size counts at its logical resolution.
qreal standardZoomLevel(qreal pixelWidth, qreal physicalWidthMillimetres, qreal logicalDotsPerInch);

// The scale of a zoom entry's percentage.
qreal zoomLevelForPercentage(int percentage, qreal standardZoomLevel);

// The scale at which the paper fits the page area 20 points inside its edges, never above
// 100 %. However small the area, the scale stays positive.
qreal automaticZoomLevel(const QSizeF& paperSize, const QSizeF& pageArea, qreal standardZoomLevel);
