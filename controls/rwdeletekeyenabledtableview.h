#pragma once

#include "controls/delegatepointer.h"
#include "controls/rwtablekeydelegate.h"
#include "controls/selectablerowstableview.h"

// A table that turns Alt-Return, Return, the delete keys and Escape into its key delegate's
// actions; Return on a row whose delegate does not take it edits the row's first column, and F2
// does what Return does where the current cell cannot be edited. Tab leaves the table for the
// next control, and the arrow keys pass over rows that cannot be selected (letter headings).
// Rows whose data learns how its drag ended (a DragOutcomeObserver) are dragged through
// execDrag(); other rows as Qt drags them.
class RWDeleteKeyEnabledTableView : public SelectableRowsTableView
{
    Q_OBJECT

public:
    explicit RWDeleteKeyEnabledTableView(QWidget* parent = nullptr);

    void setKeyDelegate(RWTableKeyDelegate* delegate) { m_keyDelegate = delegate; }
    RWTableKeyDelegate* keyDelegate() const { return m_keyDelegate.get(); }

    // Scrolls as little as needed to show the rectangle (viewport coordinates, like
    // visualRect); answers whether anything scrolled.
    bool scrollRectToVisible(const QRect& rect);

signals:
    // Around a drag of the selected rows out of the table, whose data the model writes.
    void dragWillBegin();
    void dragDidEnd();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    // Drags the selected rows when their data observes its drag; false, dragging nothing, when
    // it does not.
    bool dragObservedRows(Qt::DropActions supportedActions);

    DelegatePointer<RWTableKeyDelegate> m_keyDelegate;
};

// The sidebar list: a key-enabled table that Tab reaches but a click leaves the keyboard where
// it is, so that choosing a row with the mouse takes the focus from no field.
class VLSidebarTableView : public RWDeleteKeyEnabledTableView
{
    Q_OBJECT

public:
    explicit VLSidebarTableView(QWidget* parent = nullptr);

signals:
    // The arrow, page, Home or End keys made the row current, as a click would choose it.
    void rowReachedByKeyboard(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
