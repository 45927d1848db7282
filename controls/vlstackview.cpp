#include "controls/vlstackview.h"

#include <QVBoxLayout>

VLStackView::VLStackView(QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinAndMaxSize);
}

void VLStackView::setViews(const QList<QWidget*>& views)
{
    for (QWidget* view : views) {
        // A view with a layout (a disclosure panel) takes its height from it; any other
        // keeps the height it has.
        if (!view->layout())
            view->setFixedHeight(view->height());
        layout()->addWidget(view);
    }
    layout()->activate();
}

QList<QWidget*> VLStackView::views() const
{
    QList<QWidget*> stacked;
    for (int i = 0; i < layout()->count(); ++i) {
        if (QWidget* view = layout()->itemAt(i)->widget())
            stacked << view;
    }
    return stacked;
}
