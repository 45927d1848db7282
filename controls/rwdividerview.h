#pragma once

#include <QWidget>

// One 1-pt divider between two panes, filled with the grid colour. Presses on it reach the
// root view.
class RWDividerView : public QWidget
{
    Q_OBJECT

public:
    explicit RWDividerView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
