#pragma once

#include <QWidget>

// The participant card's ground: a double click turns its tab view to the card editor
// (the second page).
class RWParticipantsBgView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
