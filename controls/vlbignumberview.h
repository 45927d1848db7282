#pragma once

#include <QWidget>

// The translucent white ground under the number.
class VLBigNumberView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
