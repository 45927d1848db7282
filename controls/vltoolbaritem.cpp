/*
 * Stacks a view above a small label and keeps the view's accessible name and description in step
 * with the item. Label, view and tooltip may be set in any order, as a change to each ends in
 * describeView().
 */
#include "controls/vltoolbaritem.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

VLToolbarItem::VLToolbarItem(const QString& itemIdentifier, QWidget* parent)
    : QWidget(parent)
    , m_itemIdentifier(itemIdentifier)
    , m_label(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    m_label->setAlignment(Qt::AlignHCenter);
    QFont small = m_label->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_label->setFont(small);
    // Stays hidden, taking no room in the layout, until setLabel() gets a text that isn't empty.
    m_label->hide();
    layout->addWidget(m_label);
}

QString VLToolbarItem::label() const
{
    return m_label->text();
}

void VLToolbarItem::setLabel(const QString& label)
{
    m_label->setText(label);
    m_label->setVisible(!label.isEmpty());
    describeView();
}

void VLToolbarItem::setView(QWidget* view)
{
    // Deleting the old view also takes it out of the layout; null then leaves the label alone.
    delete m_view;
    m_view = view;
    if (view)
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, view, 0, Qt::AlignHCenter);
    describeView();
}

bool VLToolbarItem::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        describeView();
    return QWidget::event(event);
}

// An empty description lets the view's own tooltip describe it.
void VLToolbarItem::describeView()
{
    if (!m_view)
        return;
    m_view->setAccessibleName(label());
    m_view->setAccessibleDescription(toolTip());
}
