#pragma once

#include <QAccessible>
#include <QLatin1StringView>
#include <QString>

namespace kx {

// Installs the factory of accessible interfaces the first time it is called for it; later calls
// do nothing. Called where the widgets it answers for are made, before screen readers meet them.
template <QAccessible::InterfaceFactory factory> void installAccessibleFactory()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
}

// A factory that answers Accessible for the widgets of exactly the class Widget, and leaves
// every other class, its subclasses among them, to other factories.
template <typename Widget, typename Accessible>
QAccessibleInterface* accessibleOfClass(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(Widget::staticMetaObject.className()))
        return nullptr;
    return new Accessible(static_cast<Widget*>(object));
}

} // namespace kx
