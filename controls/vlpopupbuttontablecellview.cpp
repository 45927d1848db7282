/*
 * Makes a table cell look and act like a pop-up button without keeping a widget in it. paint()
 * draws a combo box from the cell's titles and its chosen position, and editorEvent() answers an
 * opening press or key with a menu of the same titles. Choosing an item writes its position to the
 * model under EditRole, the value paint() reads next time. No inline editor takes part.
 */
#include "controls/vlpopupbuttontablecellview.h"

#include "controls/elidedcombotext.h"
#include "controls/plaintext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A left press, Space or F4, as they open a pop-up button.
bool opensPopUp(const QEvent& event)
{
    if (event.type() == QEvent::MouseButtonPress)
        return static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton;
    if (event.type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.modifiers() == Qt::NoModifier &&
           (key.key() == Qt::Key_Space || key.key() == Qt::Key_Select || key.key() == Qt::Key_F4);
}

} // namespace

void VLPopUpButtonTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QStringList titles = index.data(TitlesRole).toStringList();
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    QStyleOptionComboBox box;
    box.rect = option.rect;
    box.state = option.state;
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    // value() yields an empty text for a position outside the list, so a bad index paints a blank
    // button.
    box.currentText = titles.value(index.data(Qt::EditRole).toInt());
    box.frame = false;
    if (!image.isNull()) {
        box.currentIcon = QIcon(QPixmap::fromImage(image));
        box.iconSize = image.deviceIndependentSize().toSize();
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    // The shortened text is set between the two draw calls, since the label takes its text from
    // box.
    box.currentText = kx::elidedComboText(box, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    // Assigning through the base class copies the shared fields, such as rect, state and palette,
    // and leaves focus a focus rectangle option.
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = option.palette.color(QPalette::Base);
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
}

bool VLPopUpButtonTableCellView::editorEvent(QEvent* event, QAbstractItemModel* model,
                                             const QStyleOptionViewItem& option,
                                             const QModelIndex& index)
{
    // Disabled cells and other events keep the base class's handling; true tells the view that the
    // event is used up.
    if (!opensPopUp(*event) || !model || !(model->flags(index) & Qt::ItemIsEnabled))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    showPopUp(*model, option, index);
    return true;
}

QWidget* VLPopUpButtonTableCellView::createEditor(QWidget*, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const
{
    // Without an editor, the view's edit triggers cannot put a widget over the cell.
    return nullptr;
}

void VLPopUpButtonTableCellView::showPopUp(QAbstractItemModel& model,
                                           const QStyleOptionViewItem& option,
                                           const QModelIndex& index)
{
    auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
    if (!view)
        return;
    // A press lands here before the view makes its cell current.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    auto* popUp = new QMenu(view);
    popUp->setMinimumWidth(option.rect.width());
    const QStringList titles = index.data(TitlesRole).toStringList();
    const int chosen = index.data(Qt::EditRole).toInt();
    QAction* chosenItem = nullptr;
    for (qsizetype position = 0; position < titles.size(); ++position) {
        // An empty title becomes a separator but still counts as a position: with the titles A,
        // empty and B, choosing B writes 2.
        if (titles[position].isEmpty()) {
            popUp->addSeparator();
            continue;
        }
        QAction* item = popUp->addAction(plaintext::asActionText(titles[position]));
        item->setCheckable(true);
        item->setChecked(position == chosen);
        if (position == chosen)
            chosenItem = item;
        // The model may change the document, whose notification sets the rows anew: the index
        // is kept as a persistent one, and nothing is written when the row went meanwhile.
        connect(item, &QAction::triggered, this,
                [&model, cell = QPersistentModelIndex(index), position] {
                    if (cell.isValid())
                        model.setData(cell, int(position), Qt::EditRole);
                });
    }
    // The menu can hide before the chosen action reports itself, so it is deleted later rather
    // than on the spot.
    connect(popUp, &QMenu::aboutToHide, popUp, &QObject::deleteLater);
    // As a pop-up button's, the chosen item opens over the cell.
    popUp->popup(view->viewport()->mapToGlobal(option.rect.topLeft()), chosenItem);
}
