/*
 * Gives screen readers a tree over the activity list: the list holds rows and each row holds one
 * button, though neither has a QObject of its own. Both keep a row number and look their data up
 * in the model when asked. ListAccessible makes rows on demand and registers them with
 * QAccessible, which then owns them; a row does the same for its button. When rows come or go,
 * those made so far are dropped and made again on request. Focus moves arrive from the view
 * through focusDidMove().
 */
#include "app/activity/vlactivitylistaccessible.h"

#include "app/activity/vlactivitylistmodel.h"
#include "app/activity/vlactivitylistview.h"
#include "app/activity/vlactivitytablecelldelegate.h"
#include "controls/accessiblefactory.h"
#include "kit/strings.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace vlactivitylistaccessible {
namespace {

class ListAccessible;
class RowAccessible;

// The row of the list at the index, and where it shows on the screen.
struct RowPlace
{
    // Turns null when the list is destroyed, after which index() is invalid and the interfaces
    // report themselves as not valid.
    QPointer<VLActivityListView> list;
    int row;

    QModelIndex index() const
    {
        // Looked up anew on each call, so the place stands for whatever task is at that row now. A
        // missing list, a missing model or a row past the end gives an invalid index.
        return list && list->model() ? list->model()->index(row, 0) : QModelIndex();
    }
    bool isValid() const { return index().isValid(); }
    QWindow* window() const { return list ? list->window()->windowHandle() : nullptr; }
    // In the list's viewport.
    QRect shownRect() const
    {
        // A row half scrolled out reports only its visible part. This needs a live list, as
        // globalRect() does, so callers test isValid() first.
        return list->visualRect(index()).intersected(list->viewport()->rect());
    }
    QRect globalRect(const QRect& inViewport) const
    {
        return {list->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
    }
    bool hasKeyboard(bool onButton) const
    {
        // Qt's focus stays on the list widget; the current index and the button flag tell which
        // part of it has the keyboard. With row 2 current and the flag set, row 2's button answers
        // true and row 2 itself false.
        return list && list->hasFocus() && list->currentIndex() == index() &&
               list->isButtonFocused() == onButton;
    }
    // The state of the row, or of its button: both take the keyboard.
    QAccessible::State state(bool onButton) const
    {
        QAccessible::State state;
        state.focusable = true;
        state.focused = hasKeyboard(onButton);
        state.invisible = !list || !list->isVisible();
        return state;
    }
};

// A row's cancel or restart button.
class ButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ButtonAccessible(RowAccessible& row, RowPlace place)
        : m_row(row)
        , m_place(std::move(place))
    {}

    bool isValid() const override { return m_place.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_place.window(); }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        // Read from the model on each call, so the name follows a task that fails and the
        // alternate state, which turns restart into cancel.
        const bool restarts = m_place.index().data(VLActivityListModel::ButtonRole).toInt() ==
                              VLActivityListModel::RestartButton;
        return Strings::text(u"VLActivityListPopoverStrings"_s,
                             restarts ? u"RestartTask"_s : u"CancelTask"_s);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        return m_place.globalRect(VLActivityTableCellDelegate::buttonRect(m_place.shownRect()));
    }
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override { return m_place.state(true); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& action) override
    {
        // Goes through the model as the keyboard does. The click must stay the last step: it can
        // take the task off the list, upon which the list drops its rows and this object with
        // them.
        VLActivityListModel* rows = m_place.list ? m_place.list->activityModel() : nullptr;
        if (action == pressAction() && rows && isValid())
            rows->clickButton(m_place.row);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    RowAccessible& m_row;
    RowPlace m_place;
};

// A row: its task's title and status, and its button.
class RowAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    // The button must exist before it can be registered, which holds because m_button is declared
    // before m_buttonId. Registration hands it to QAccessible, so it is released by id and not
    // with delete.
    RowAccessible(ListAccessible& list, RowPlace place)
        : m_list(list)
        , m_place(place)
        , m_button(new ButtonAccessible(*this, place))
        , m_buttonId(QAccessible::registerAccessibleInterface(m_button))
    {}
    ~RowAccessible() override { QAccessible::deleteAccessibleInterface(m_buttonId); }

    ButtonAccessible* button() const { return m_button; }

    bool isValid() const override { return m_place.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_place.window(); }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point is in screen coordinates, as is the button's rect. Null means that the point
        // isn't on the button.
        return m_button->rect().contains(x, y) ? m_button : nullptr;
    }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? m_button : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == m_button ? 0 : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return m_place.index().data(Qt::DisplayRole).toString();
        if (kind == QAccessible::Description)
            return m_place.index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        return isValid() ? m_place.globalRect(m_place.shownRect()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override { return m_place.state(false); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // The popover controller sets the view to NoSelection, so neither cells nor table report a
    // selection, and the table refuses to make one.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_place.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

private:
    ListAccessible& m_list;
    RowPlace m_place;
    ButtonAccessible* m_button;
    QAccessible::Id m_buttonId;
};

// The list: its rows, made as they are asked for and dropped whenever the rows change.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit ListAccessible(VLActivityListView* list)
        : QAccessibleWidget(list, QAccessible::List)
    {}
    // Rows refer back to this object, so they go first.
    ~ListAccessible() override { dropRows(); }

    VLActivityListView* list() const { return static_cast<VLActivityListView*>(widget()); }

    RowAccessible* row(int index) const
    {
        if (index < 0 || index >= rowCount())
            return nullptr;
        if (const auto found = m_rowIds.constFind(index); found != m_rowIds.cend())
            return static_cast<RowAccessible*>(QAccessible::accessibleInterface(*found));
        // The queries are const but a row needs a changeable parent, hence the const_cast. The id
        // kept here is what later finds or deletes the row, so asking twice for row 3 gives the
        // same object until the rows are dropped.
        auto* made = new RowAccessible(*const_cast<ListAccessible*>(this), {list(), index});
        m_rowIds.insert(index, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    // The row or button that has the keyboard, when the list has it.
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = list()->currentIndex();
        if (!list()->hasFocus() || !current.isValid())
            return nullptr;
        // Makes the row if nobody asked for it before, so a focus event has a target even then.
        RowAccessible* focused = row(current.row());
        return focused && list()->isButtonFocused()
                   ? static_cast<QAccessibleInterface*>(focused->button())
                   : focused;
    }

    int childCount() const override { return rowCount(); }
    QAccessibleInterface* child(int index) const override { return row(index); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Searches just the rows already made, since a row nobody asked for can't be passed in.
        // The key is the row number; a button or a foreign interface gives -1.
        for (auto found = m_rowIds.cbegin(); found != m_rowIds.cend(); ++found) {
            if (QAccessible::accessibleInterface(found.value()) == child)
                return found.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint inViewport = list()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = list()->indexAt(inViewport);
        return index.isValid() ? row(index.row()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // The same object that child() gives, so a reader walking the table and one walking the
        // list meet the same rows. The parameter hides the method row(), hence this->.
        return column == 0 ? this->row(row) : nullptr;
    }
    int columnCount() const override { return 1; }
    int rowCount() const override { return list()->model() ? list()->model()->rowCount() : 0; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows are known by their place, which rows coming or going give to other tasks; a task's
    // change changes its row's status and what its button does.
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        // Say rows 0 to 2 are made and row 0 leaves: the interface kept for row 1 would now speak
        // for the task that was in row 2.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) {
            dropRows();
            return;
        }
        // The last row is included. Rows not yet made are skipped, as no reader holds them and
        // they read fresh data once made.
        for (int index = event->firstRow(); index <= event->lastRow(); ++index) {
            const auto found = m_rowIds.constFind(index);
            if (found == m_rowIds.cend())
                continue;
            auto* changed = static_cast<RowAccessible*>(QAccessible::accessibleInterface(*found));
            QAccessibleEvent status(changed, QAccessible::DescriptionChanged);
            QAccessible::updateAccessibility(&status);
            QAccessibleEvent button(changed->button(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&button);
        }
    }

private:
    void dropRows()
    {
        for (const QAccessible::Id id : std::as_const(m_rowIds))
            QAccessible::deleteAccessibleInterface(id);
        m_rowIds.clear();
    }

    // From row number to registered id. Mutable because the const queries fill it as they go.
    mutable QHash<int, QAccessible::Id> m_rowIds;
};

// Defined down here because the conversion to QAccessibleInterface needs the full class, which
// RowAccessible and ListAccessible lack further up.
QAccessibleInterface* ButtonAccessible::parent() const
{
    return &m_row;
}

QAccessibleInterface* RowAccessible::parent() const
{
    return &m_list;
}

QAccessibleInterface* RowAccessible::table() const
{
    return &m_list;
}

} // namespace

void install()
{
    kx::installAccessibleFactory<kx::accessibleOfClass<VLActivityListView, ListAccessible>>();
}

void focusDidMove(VLActivityListView& list)
{
    // Without a screen reader the work stops here, as the query below would build interfaces for
    // nobody.
    if (!QAccessible::isActive())
        return;
    // The query can give null or another kind of interface, and focusChild() gives null when the
    // list lacks the keyboard; in each case no event goes out.
    auto* accessible = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(&list));
    if (QAccessibleInterface* focused = accessible ? accessible->focusChild() : nullptr) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace vlactivitylistaccessible
