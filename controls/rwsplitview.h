#pragma once

#include <QPointer>
#include <QWidget>

class RWHorizontalSplitViewController;

// The root view of a three-pane split controller: it draws nothing itself and hands its
// presses, size changes and visibility to the controller when one is set.
class RWSplitView : public QWidget
{
    Q_OBJECT

public:
    explicit RWSplitView(QWidget* parent = nullptr);

    RWHorizontalSplitViewController* controller() const { return m_controller; }
    void setController(RWHorizontalSplitViewController* controller);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<RWHorizontalSplitViewController> m_controller;
};
