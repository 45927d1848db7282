#include "controls/vlpopupbuttontablecellview.h"

#include "controls/elidedcombotext.h"
#include "controls/kxcheckbox.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>

void VLPopUpButtonTableCellView::paintButton(QPainter* painter, const QStyleOptionViewItem& option,
                                             const QString& title, const QImage& image)
{
    QStyleOptionComboBox box;
    box.rect = option.rect;
    box.state = option.state;
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    box.currentText = title;
    box.frame = false;
    if (!image.isNull()) {
        box.currentIcon = QIcon(QPixmap::fromImage(image));
        box.iconSize = image.deviceIndependentSize().toSize();
    }
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    box.currentText = kx::elidedComboText(box, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
}

void VLPopUpButtonTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const QStringList titles = index.data(TitlesRole).toStringList();
    const int chosen = index.data(Qt::EditRole).toInt();
    const QVariant image = index.data(Qt::DecorationRole);
    paintButton(painter, option,
                chosen >= 0 && chosen < titles.size() ? titles.at(chosen) : QString(),
                image.canConvert<QImage>() ? image.value<QImage>() : QImage());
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
