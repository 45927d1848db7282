#pragma once

class QString;
class QToolButton;

// An image-only button of a footer bar, named by the object name: the theme's icon, else the
// fallback text. Screen readers read its tooltip, when it has one. A menu button, so that a
// menu given to it (QToolButton::setMenu()) is found below it while it shows.
QToolButton* makeFooterButton(const QString& objectName, const QString& iconName,
                              const QString& fallbackText, const QString& tooltip);
