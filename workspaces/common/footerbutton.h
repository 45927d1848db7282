#pragma once

class QString;
class QToolButton;

// An image-only button of a footer bar, named by the object name: the theme's icon, else the
// fallback text. Screen readers read its tooltip, when it has one.
QToolButton* makeFooterButton(const QString& objectName, const QString& iconName,
                              const QString& fallbackText, const QString& tooltip);
