#pragma once

#include <QWidget>

// The ground under the number: the window's own colour lightened by translucent white, with
// dark text, so the number reads in a light theme and a dark one alike.
class VLBigNumberView : public QWidget
{
    Q_OBJECT

public:
    explicit VLBigNumberView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
