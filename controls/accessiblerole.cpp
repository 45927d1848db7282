/*
 * Keeps a widget's accessible role in a dynamic property, which a factory reads when Qt asks for
 * the widget's interface. Qt keeps the interface it gets, so a role set after that first request
 * has no effect.
 */
#include "controls/accessiblerole.h"

#include "controls/accessiblefactory.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QVariant>
#include <QWidget>

namespace kx {
namespace {

constexpr char roleProperty[] = "kxAccessibleRole";

// Answers for the widget's own class, before any interface of its base classes.
QAccessibleInterface* roleAccessible(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType() ||
        className != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    // A widget that was never given a role yields an invalid variant, and the null answer leaves
    // it to the other factories.
    const QVariant role = object->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void setAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    installAccessibleFactory<roleAccessible>();
    widget.setProperty(roleProperty, int(role));
}

QFrame* makeSeparatorLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    setAccessibleRole(*line, QAccessible::Separator);
    return line;
}

} // namespace kx
