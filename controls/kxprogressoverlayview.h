#pragma once

#include <QWidget>

// A half-dark veil over other views that swallows the mouse and keys meant for them.
class KXProgressOverlayView : public QWidget
{
    Q_OBJECT

public:
    explicit KXProgressOverlayView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
