/*
 * Lets the keyboard move over rows and their buttons as if each were a widget of its own. Row and
 * button are numbered as stops, and the current index together with m_buttonFocused holds the
 * present one. Tab, Left and Right go through focusRow(), while Up and Down are left to QListView
 * and keep the choice of row or button.
 */
#include "app/activity/vlactivitylistview.h"

#include "app/activity/vlactivitylistaccessible.h"
#include "app/activity/vlactivitylistmodel.h"

#include <QFocusEvent>
#include <QKeyEvent>

VLActivityListView::VLActivityListView(QWidget* parent)
    : QListView(parent)
{
    vlactivitylistaccessible::install();
}

VLActivityListModel* VLActivityListView::activityModel() const
{
    return qobject_cast<VLActivityListModel*>(model());
}

void VLActivityListView::focusRow(int row, bool onButton)
{
    const QModelIndex index = model() ? model()->index(row, 0) : QModelIndex();
    if (!index.isValid())
        return;
    // Set before the current index changes, because currentChanged() reads it. With the row
    // unchanged that call doesn't come, so the repaint and the news to screen readers follow
    // below.
    m_buttonFocused = onButton;
    scrollTo(index);
    if (index != currentIndex()) {
        setCurrentIndex(index);
        return;
    }
    update(index);
    tellFocus();
}

int VLActivityListView::currentStop() const
{
    const QModelIndex current = currentIndex();
    // Row 3 is stop 6 and its button stop 7; focusStop() undoes this with 7 / 2 = 3 and remainder
    // 1.
    return current.isValid() ? 2 * current.row() + (m_buttonFocused ? 1 : 0) : -1;
}

int VLActivityListView::stopCount() const
{
    return model() ? 2 * model()->rowCount() : 0;
}

void VLActivityListView::focusStop(int stop)
{
    focusRow(stop / 2, stop % 2 == 1);
}

bool VLActivityListView::focusNextPrevChild(bool next)
{
    const int stop = currentStop() + (next ? 1 : -1);
    // Three rows have stops 0 to 5, so Tab from stop 5 leaves the list.
    if (hasFocus() && currentStop() >= 0 && stop >= 0 && stop < stopCount()) {
        focusStop(stop);
        return true;
    }
    return QListView::focusNextPrevChild(next);
}

void VLActivityListView::focusInEvent(QFocusEvent* event)
{
    // Tab enters at the first row, Shift+Tab at the last row's button.
    if (stopCount() > 0) {
        // Focus that comes in another way, as by a click, keeps a valid current row.
        if (event->reason() == Qt::TabFocusReason)
            focusStop(0);
        else if (event->reason() == Qt::BacktabFocusReason)
            focusStop(stopCount() - 1);
        else if (!currentIndex().isValid())
            focusStop(0);
    }
    QListView::focusInEvent(event);
}

void VLActivityListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    VLActivityListModel* rows = activityModel();
    if (!current.isValid() || !rows || (event->modifiers() & Qt::ControlModifier)) {
        QListView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On the row itself the key only restarts a failed task; it can't cancel one.
        if (m_buttonFocused)
            rows->clickButton(current.row());
        else
            rows->restartFailedRow(current.row());
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        focusRow(current.row(), event->key() == Qt::Key_Right);
        event->accept();
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void VLActivityListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QListView::currentChanged(current, previous);
    // The list tells screen readers of the row; the button is this list's own.
    if (m_buttonFocused)
        tellFocus();
}

void VLActivityListView::tellFocus()
{
    if (hasFocus())
        vlactivitylistaccessible::focusDidMove(*this);
}
