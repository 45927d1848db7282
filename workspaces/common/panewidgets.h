#pragma once

#include "controls/elidedlabel.h"

#include <QList>

class QLabel;
class QString;
class QWidget;

// The pieces the side bars and content panes of Perform and Archive are built from.
namespace panewidgets {

// A widget, named by the object name, holding the children top to bottom without margins or
// spacing.
QWidget* container(const QString& objectName, const QList<QWidget*>& children);
// A bold plain-text heading above a list.
QLabel* headingLabel(const QString& objectName, const QString& title);
// The bold plain-text project name at the top of a side bar, "lblProjectName", ending in "…"
// where the bar is narrower.
ElidedLabel* projectNameLabel();

} // namespace panewidgets
