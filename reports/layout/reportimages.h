#pragma once

class QImage;
class QString;

// A named picture of the application as the reports draw it: an SVG picture rendered at a
// resolution fit for print, else the picture as it is stored. Each is made once and then
// shared, so that a PDF embeds it only once however often a report shows it; a null image
// when there is none. Main thread only.
QImage reportImageNamed(const QString& name);
