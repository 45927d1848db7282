#include "controls/elidedcombotext.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionComboBox>

QString kx::elidedComboText(const QStyleOptionComboBox& option, const QWidget* widget)
{
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The style draws the text one point inside the field on either side, after the icon.
    QRect field =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, widget);
    if (!option.currentIcon.isNull())
        field.setLeft(field.left() + option.iconSize.width() + 4);
    return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
}
