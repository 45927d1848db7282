#include "controls/buttonbarfocus.h"

#include <QAbstractButton>
#include <QLayout>
#include <QList>

namespace kx {
namespace {

// The layout within the parent's layout that holds the widget as one of its items.
QLayout* layoutHolding(QLayout& layout, const QWidget& widget)
{
    if (layout.indexOf(&widget) >= 0)
        return &layout;
    for (int index = 0; index < layout.count(); ++index) {
        if (QLayout* inner = layout.itemAt(index)->layout()) {
            if (QLayout* holding = layoutHolding(*inner, widget))
                return holding;
        }
    }
    return nullptr;
}

// The button of the row nearest to the focused one that can take the keyboard once the
// buttons going disabled are; the later one of two as near.
QWidget* nearestButtonInRow(QWidget& focused, const QList<QWidget*>& disabling)
{
    QWidget* parent = focused.parentWidget();
    QLayout* row = parent && parent->layout() ? layoutHolding(*parent->layout(), focused) : nullptr;
    if (!row)
        return nullptr;
    const auto takesKeyboard = [&disabling](QWidget* widget) {
        return qobject_cast<QAbstractButton*>(widget) && widget->isEnabled() &&
               widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) &&
               !disabling.contains(widget);
    };
    const int index = row->indexOf(&focused);
    for (int distance = 1; distance < row->count(); ++distance) {
        for (const int other : {index + distance, index - distance}) {
            QLayoutItem* item = other >= 0 && other < row->count() ? row->itemAt(other) : nullptr;
            if (item && takesKeyboard(item->widget()))
                return item->widget();
        }
    }
    return nullptr;
}

} // namespace

void setBarButtonsEnabled(std::initializer_list<BarButtonState> states)
{
    QList<QWidget*> disabling;
    for (const auto& [button, enabled] : states) {
        if (button && enabled)
            button->setEnabled(true);
        else if (button)
            disabling << button;
    }
    for (QWidget* button : std::as_const(disabling)) {
        // The window's focus widget, as Qt checks it: an inactive window's too.
        if (button->window()->focusWidget() != button)
            continue;
        if (QWidget* nearest = nearestButtonInRow(*button, disabling))
            nearest->setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* button : std::as_const(disabling))
        button->setEnabled(false);
}

} // namespace kx
