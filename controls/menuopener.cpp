/*
 * Answers screen readers' questions about a button with a menu from the opener's present state.
 * The accessible interface stores no menu: role, state, children and actions ask opensMenu() and
 * shownMenu() anew at each query. An opener can answer shownMenu() with menuShownFrom(), which
 * draws on the pointer popUp() sets, the flag showOwnMenu() holds, and whether the button is down.
 */
#include "controls/menuopener.h"

#include "controls/accessiblefactory.h"
#include "controls/plaintext.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QMenu>
#include <QScopedValueRollback>

namespace {

class MenuOpenerAccessible : public QAccessibleWidget
{
public:
    MenuOpenerAccessible(QAbstractButton* button, MenuOpener* opener)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
        , m_opener(opener)
    {}

    QAccessible::Role role() const override
    {
        // This answer replaces the fixed role given to the constructor, so the role follows a menu
        // that is set or removed later.
        if (m_opener->opensMenu())
            return QAccessible::ButtonMenu;
        return button().isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = m_opener->opensMenu();
        state.pressed = button().isDown();
        state.checkable = button().isCheckable();
        state.checked = button().isChecked();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // A button without an accessible name is read by its caption as shown: "Save && &Close"
        // gives "Save & Close".
        const QString text = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && text.isEmpty()
                   ? plaintext::shownActionText(button().text())
                   : text;
    }

    int childCount() const override { return m_opener->shownMenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = m_opener->shownMenu();
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* menu = m_opener->shownMenu();
        return menu && child && child->object() == menu ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            if (m_opener->opensMenu())
                names << showMenuAction();
            names << (button().isCheckable() ? toggleAction() : pressAction());
        }
        return names + QAccessibleWidget::actionNames();
    }

    // A menu may run a loop of its own while it shows, so the button acts once the screen
    // reader has had its answer.
    void doAction(const QString& action) override
    {
        if (!widget()->isEnabled())
            return;
        // The button is also the context of the queued call, so the call is dropped when the
        // button is destroyed before it runs. That also covers the plain opener pointer, which is
        // the same object.
        QPointer<QAbstractButton> button = &this->button();
        MenuOpener* opener = m_opener;
        if (action == showMenuAction() && m_opener->opensMenu()) {
            QMetaObject::invokeMethod(
                button, [opener] { opener->showMenuFromButton(); }, Qt::QueuedConnection);
        } else if (action == pressAction() || action == toggleAction()) {
            QMetaObject::invokeMethod(
                button, [button] { button->click(); }, Qt::QueuedConnection);
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QAbstractButton& button() const { return *static_cast<QAbstractButton*>(widget()); }

    MenuOpener* m_opener;
};

// Answers for the button's own class, before Qt's interfaces of its base classes.
QAccessibleInterface* menuOpenerAccessible(const QString& className, QObject* object)
{
    if (!object || className != QLatin1StringView(object->metaObject()->className()))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    auto* opener = dynamic_cast<MenuOpener*>(object);
    return button && opener ? new MenuOpenerAccessible(button, opener) : nullptr;
}

} // namespace

MenuOpener::MenuOpener()
{
    kx::installAccessibleFactory<menuOpenerAccessible>();
}

MenuOpener::~MenuOpener()
{
    // The menu belongs to the caller and may outlive the opener; its next hide would then call the
    // lambda with a dangling this.
    QObject::disconnect(m_hidden);
}

void MenuOpener::popUp(QMenu& menu, const QPoint& position)
{
    // Without this, a menu popped up earlier that hides late would clear the pointer to the new
    // one.
    QObject::disconnect(m_hidden);
    m_poppedUp = &menu;
    // Connected before the menu shows, so no hide is missed; the connection serves for one
    // showing.
    m_hidden = QObject::connect(&menu, &QMenu::aboutToHide, [this] {
        m_poppedUp = nullptr;
        QObject::disconnect(m_hidden);
    });
    menu.popup(position);
}

void MenuOpener::showOwnMenu(const std::function<void()>& show)
{
    // The flag holds just as long as show() runs, so show() must not return before the menu hides.
    // The rollback restores the former value, also when calls nest.
    const QScopedValueRollback showing(m_showingOwnMenu, true);
    show();
}

QMenu* MenuOpener::menuShownFrom(const QAbstractButton& button, QMenu* ownMenu) const
{
    if (m_poppedUp && m_poppedUp->isVisible())
        return m_poppedUp;
    const bool fromButton = button.isDown() || m_showingOwnMenu;
    return ownMenu && ownMenu->isVisible() && fromButton ? ownMenu : nullptr;
}
