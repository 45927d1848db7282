#include "controls/menubutton.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace {

// Qt's interface of a tool button lists no menu that the button does not hold itself.
class MenuButtonAccessible : public QAccessibleWidget
{
public:
    explicit MenuButtonAccessible(MenuButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        state.pressed = button().isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && text.isEmpty() ? button().text() : text;
    }

    int childCount() const override { return button().shownMenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = button().shownMenu();
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* menu = button().shownMenu();
        return menu && child && child->object() == menu ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (widget()->isEnabled())
            button().click();
    }

private:
    MenuButton& button() const { return *static_cast<MenuButton*>(widget()); }
};

QAccessibleInterface* menuButtonAccessible(const QString& className, QObject* object)
{
    if (className != QLatin1StringView(MenuButton::staticMetaObject.className()))
        return nullptr;
    return new MenuButtonAccessible(static_cast<MenuButton*>(object));
}

} // namespace

MenuButton::MenuButton(QWidget* parent)
    : QToolButton(parent)
{
    [[maybe_unused]] static const bool accessibleInstalled = [] {
        QAccessible::installFactory(menuButtonAccessible);
        return true;
    }();
}

void MenuButton::popUpMenu(QMenu& menu, const QPoint& position)
{
    m_menu = &menu;
    connect(
        &menu, &QMenu::aboutToHide, this, [this] { m_menu = nullptr; }, Qt::SingleShotConnection);
    menu.popup(position);
}

QMenu* MenuButton::shownMenu() const
{
    return m_menu && m_menu->isVisible() ? m_menu : nullptr;
}
