#include "controls/vlpopupbuttontablecellview.h"

#include "controls/kxcheckbox.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

void VLPopUpButtonTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QStringList titles = index.data(TitlesRole).toStringList();
    const int chosen = index.data(Qt::EditRole).toInt();
    QStyleOptionComboBox box;
    box.rect = option.rect;
    box.state = option.state;
    box.palette = option.palette;
    box.currentText = chosen >= 0 && chosen < titles.size() ? titles.at(chosen) : QString();
    box.frame = false;
    const QVariant image = index.data(Qt::DecorationRole);
    if (image.canConvert<QImage>() && !image.value<QImage>().isNull()) {
        box.currentIcon = QIcon(QPixmap::fromImage(image.value<QImage>()));
        box.iconSize = image.value<QImage>().deviceIndependentSize().toSize();
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
}

QWidget* VLPopUpButtonTableCellView::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex& index) const
{
    auto* button = new VLPopUpButton(parent);
    button->addItems(index.data(TitlesRole).toStringList());
    // A choice ends the edit at once, so the list shows the new value.
    auto* self = const_cast<VLPopUpButtonTableCellView*>(this);
    connect(button, &QComboBox::activated, self, [self, button] {
        emit self->commitData(button);
        emit self->closeEditor(button);
    });
    return button;
}

void VLPopUpButtonTableCellView::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* button = qobject_cast<VLPopUpButton*>(editor))
        button->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void VLPopUpButtonTableCellView::setModelData(QWidget* editor, QAbstractItemModel* model,
                                              const QModelIndex& index) const
{
    if (auto* button = qobject_cast<VLPopUpButton*>(editor))
        model->setData(index, button->currentIndex(), Qt::EditRole);
}
