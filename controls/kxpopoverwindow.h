#pragma once

#include <QWidget>

// The window of a shown popover: frameless, and outside the focus unless it can be key. It is
// translucent where the screen blends it over what lies behind, opaque elsewhere. Screen
// readers meet one that can be key or has a title as a dialog and any other (an error message)
// as a tooltip, named by its window title.
class KXPopoverWindow : public QWidget
{
    Q_OBJECT

public:
    KXPopoverWindow(bool canBeKey, bool translucent);
    bool canBeKey() const { return m_canBeKey; }

    // The controls that Tab reaches, in their order.
    QList<QWidget*> tabChain() const;
    // Whether Tab past the last control, or Shift+Tab before the first, leaves the window
    // (tabbedOut()) instead of going round.
    void setTabLeaves(bool tabLeaves) { m_tabLeaves = tabLeaves; }

Q_SIGNALS:
    // Escape reached the window: no control inside wanted it.
    void escapePressed();
    void tabbedOut();

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_canBeKey;
    bool m_tabLeaves = false;
};
