/*
 * Offers each key press to the key delegate's routing first and leaves QTableView the keys it does
 * not take, while a plain left click opens an editable cell at once.
 */
#include "controls/vlentriestable.h"

#include <QKeyEvent>
#include <QMouseEvent>

VLEntriesTable::VLEntriesTable(QWidget* parent)
    : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Tab moves on to the next control, as from any list.
    setTabKeyNavigation(false);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit doubleAction(this); });
}

void VLEntriesTable::keyPressEvent(QKeyEvent* event)
{
    const auto enter = [this] {
        emit doubleAction(this);
        return true;
    };
    if (kx::routeTableKey(*this, m_keyDelegate.get(), *event, enter)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void VLEntriesTable::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first so that selection and current cell are settled before the editor
    // opens; a click with a modifier held stays a selection click.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() &&
        (index.flags() & Qt::ItemIsEditable) && event->modifiers() == Qt::NoModifier)
        edit(index);
}
