#pragma once

#include <QWidget>

// A plain container view; Qt's coordinates already run top-down, as this view's do.
class RWFlippedView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};
