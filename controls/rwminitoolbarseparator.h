#pragma once

#include <QWidget>

// A separator of the mini toolbar: a 1-pt line in the grid colour.
class RWMiniToolbarSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit RWMiniToolbarSeparator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
