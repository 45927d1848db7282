/*
 * Gives a value label an accessible name made of its naming label's text and its own, and ties
 * naming labels to controls as buddies. The name is put together each time it is asked for, so a
 * later change to either text needs no update here.
 */
#include "controls/accessiblelabels.h"

#include "controls/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class ValueLabelAccessible : public QAccessibleWidget
{
public:
    explicit ValueLabelAccessible(ValueLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        // "Size:" and "12 KB" give "Size: 12 KB"; without a naming label the trim takes off the
        // space left in front.
        const auto& value = *static_cast<ValueLabel*>(widget());
        const QString name = value.nameLabel() ? value.nameLabel()->text() : QString();
        return QString(name + u' ' + value.text()).trimmed();
    }
};

} // namespace

ValueLabel::ValueLabel(const QString& objectName, QWidget* parent)
    : ElidedLabel(parent)
{
    kx::installAccessibleFactory<kx::accessibleOfClass<ValueLabel, ValueLabelAccessible>>();
    setObjectName(objectName);
}

void ValueLabel::setNameLabel(QLabel* label)
{
    m_nameLabel = label;
    if (label)
        label->setBuddy(this);
}

namespace kx {

void labelControl(QLabel& label, QWidget& control)
{
    label.setBuddy(&control);
    if (auto* box = qobject_cast<QComboBox*>(&control); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(label.text());
}

} // namespace kx
