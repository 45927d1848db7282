#pragma once

class QImage;
class QPainter;
class QRectF;

// Draws the image as an image cell of the reports shows it: scaled down to fit the cell,
// never up, keeping its proportions, at the top of the cell and centred across it.
void drawImageInCell(QPainter& painter, const QImage& image, const QRectF& cell);
