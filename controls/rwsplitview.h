#pragma once

#include <QPointer>
#include <QWidget>

class RWHorizontalSplitViewController;

// The root view of a three-pane split controller: it draws nothing itself and hands its
// presses, size changes and visibility to the controller when one is set. It is at least as
// large as the controller's panes need (RWHorizontalSplitViewController::leastSize()).
class RWSplitView : public QWidget
{
    Q_OBJECT

public:
    explicit RWSplitView(QWidget* parent = nullptr);

    RWHorizontalSplitViewController* controller() const { return m_controller; }
    void setController(RWHorizontalSplitViewController* controller);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<RWHorizontalSplitViewController> m_controller;
};
