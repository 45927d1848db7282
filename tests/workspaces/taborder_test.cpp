// Tab goes through each workspace as a person reads it, top to bottom and left to right, and
// stops only on controls a person can use; the workspace switcher is one stop, on the workspace
// shown.

#include "app/documenttoolbaritems.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwtokenfield.h"
#include "controls/vltoolbaritem.h"
#include "tests/support/keyboard.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int maximumStops = 200;

// What a screen reader calls the widget, with its class, for the messages.
QString describe(QWidget* widget)
{
    if (!widget)
        return u"(nothing)"_s;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
    return u"%1 \"%2\" (%3)"_s.arg(QString::fromLatin1(widget->metaObject()->className()), name,
                                   widget->objectName());
}

// Controls a person uses; containers such as panes, scroll areas and stacks are none.
bool isUsableControl(QWidget* widget)
{
    static const QList<QAccessible::Role> controls{
        QAccessible::PushButton,    QAccessible::CheckBox,     QAccessible::RadioButton,
        QAccessible::ComboBox,      QAccessible::EditableText, QAccessible::Table,
        QAccessible::List,          QAccessible::Tree,         QAccessible::Slider,
        QAccessible::SpinBox,       QAccessible::ButtonMenu,   QAccessible::ButtonDropDown,
        QAccessible::PageTabList,   QAccessible::Link,         QAccessible::Dial,
        QAccessible::ButtonDropGrid};
    // A token field's tokens are chosen and opened by keys, though screen readers meet it as a
    // pane; the workspaces' token fields are read-only, so one without tokens offers nothing.
    if (auto* tokens = qobject_cast<RWTokenField*>(widget))
        return !tokens->items().isEmpty();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible && controls.contains(accessible->role());
}

// Some of the widget lies inside the window and every widget holding it.
bool showsOnScreen(QWidget* widget)
{
    QRect shown = widget->rect();
    for (QWidget* holder = widget; holder && !holder->isWindow() && !shown.isEmpty();
         holder = holder->parentWidget()) {
        shown &= holder->rect();
        shown.translate(holder->pos());
    }
    return widget->isVisible() && !shown.isEmpty();
}

// Of the two children of their closest common ancestor that hold a and b, a's stands above
// b's, or beside it on its left.
bool readsBefore(QWidget* a, QWidget* b)
{
    QList<QWidget*> aChain;
    for (QWidget* widget = a; widget; widget = widget->parentWidget())
        aChain.prepend(widget);
    QList<QWidget*> bChain;
    for (QWidget* widget = b; widget; widget = widget->parentWidget())
        bChain.prepend(widget);
    qsizetype common = 0;
    while (common < aChain.size() && common < bChain.size() && aChain[common] == bChain[common])
        ++common;
    if (common == aChain.size() || common == bChain.size())
        return true; // one holds the other
    const QRect aBox = aChain[common]->geometry();
    const QRect bBox = bChain[common]->geometry();
    // A pixel of overlap is still one above the other.
    if (aBox.bottom() <= bBox.top() + 1)
        return true;
    if (bBox.bottom() <= aBox.top() + 1)
        return false;
    return aBox.left() <= bBox.left();
}

struct WorkspaceCase
{
    const char* name;
    int tab;
    // Chooses what the workspace shows, so that its sections and inspector are there.
    std::function<void(const WorkspaceWindow&)> prepare;
    // Object names of lists that Tab must reach.
    QStringList lists;
};

void selectFirstRowHolding(QAbstractItemView& table, const QString& text)
{
    const QAbstractItemModel& model = *table.model();
    for (int row = 0; row < model.rowCount(); ++row) {
        if (text.isEmpty() ? (model.flags(model.index(row, 0)) & Qt::ItemIsSelectable)
                           : model.index(row, 0).data().toString() == text) {
            table.selectionModel()->select(model.index(row, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
            return;
        }
    }
}

const WorkspaceCase workspaceCases[] = {
    {"Initiate",
     0,
     [](const WorkspaceWindow& window) {
         selectFirstRowHolding(
             window.workspace<VLPrefsController>().participantsController().participantsTable(),
             {});
     },
     {u"tvDistributionGroups"_s, u"tvParticipants"_s}},
    {"Plan",
     1,
     [](const WorkspaceWindow& window) {
         selectFirstRowHolding(window.workspace<VLPlanController>().meetingsTable(),
                               SampleProject::plannedMeeting);
     },
     {}},
    {"Perform",
     2,
     [](const WorkspaceWindow& window) {
         auto& perform = window.workspace<VLPerformController>();
         perform.setIsRightSidebarVisible(true);
         perform.openEntryAtRow(perform.entriesModel().isGroupRow(0) ? 1 : 0);
     },
     {u"filtersTable"_s, u"meetingsTable"_s, u"toToTable"_s, u"tableViewMeetingLinks"_s}},
    {"Archive",
     3,
     [](const WorkspaceWindow& window) {
         selectFirstRowHolding(window.workspace<VLArchiveController>().meetingsTable(), {});
     },
     {u"meetingsTable"_s}},
};

class TabOrderTest : public WorkspaceTest, public testing::WithParamInterface<WorkspaceCase>
{
protected:
    QToolButton& shownWorkspaceSegment() const
    {
        QWidget* switcher =
            window.controller().toolbarItemWithidentifier(documenttoolbar::navigation)->view();
        return *switcher->findChildren<QToolButton*>().at(window.controller().selectedTabIndex());
    }
};

TEST_P(TabOrderTest, TabGoesThroughTheWorkspaceAsItReadsAndStopsOnlyOnControls)
{
    const WorkspaceCase& workspace = GetParam();
    showActiveWindow();
    window.showWorkspace(workspace.tab);
    QApplication::processEvents();
    workspace.prepare(window);
    // The panes' animations end and the layouts settle.
    QTest::qWait(400);

    // From the stop before the switcher, Tab lands on the workspace shown.
    QWidget& segment = shownWorkspaceSegment();
    segment.setFocus(Qt::OtherFocusReason);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    QWidget* beforeSwitcher = QApplication::focusWidget();
    ASSERT_NE(beforeSwitcher, &segment);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &segment)
        << "Tab reached " << describe(QApplication::focusWidget()).toStdString();

    // Each stop, and whether it showed as it had the focus.
    QList<QPointer<QWidget>> stops{&segment};
    QList<bool> shown{true};
    for (int press = 0; press < maximumStops; ++press) {
        pressKey(Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (focused == &segment)
            break;
        ASSERT_TRUE(focused) << "Tab left the window after "
                             << describe(stops.last()).toStdString();
        ASSERT_FALSE(stops.contains(focused))
            << "Tab is caught in a loop at " << describe(focused).toStdString();
        stops << focused;
        shown << showsOnScreen(focused);
    }
    ASSERT_EQ(QApplication::focusWidget(), &segment) << "Tab came not back to the switcher";

    QStringList cycle;
    for (const QPointer<QWidget>& stop : std::as_const(stops))
        cycle << describe(stop);
    SCOPED_TRACE(cycle.join(u"\n"_s).toStdString());
    int segments = 0;
    for (qsizetype index = 0; index < stops.size(); ++index) {
        QWidget* stop = stops[index];
        ASSERT_TRUE(stop);
        segments += stop->parentWidget() == segment.parentWidget() ? 1 : 0;
        EXPECT_TRUE(shown[index]) << "Tab stops on a widget out of sight: "
                                  << describe(stop).toStdString();
        EXPECT_TRUE(isUsableControl(stop))
            << "Tab stops on no control: " << describe(stop).toStdString();
        if (index > 0) {
            EXPECT_TRUE(readsBefore(stops[index - 1], stop))
                << describe(stops[index - 1]).toStdString() << " comes before "
                << describe(stop).toStdString();
        }
    }
    EXPECT_EQ(segments, 1) << "the switcher is one stop";
    // Every control in sight that a person can use is a stop, itself or through the stop that
    // takes its keyboard. A table's header is read with its table, a field's icons do what its
    // keys do, the switcher's other segments are reached by its arrow keys, and the toolbar's
    // overflow button shows only what the menus offer.
    const QList<QWidget*> widgets = window.window().findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->window() != &window.window() || !widget->isEnabled() ||
            qobject_cast<QHeaderView*>(widget) ||
            qobject_cast<QLineEdit*>(widget->parentWidget()) ||
            widget->parentWidget() == segment.parentWidget() ||
            widget->objectName() == u"qt_toolbar_ext_button" || !showsOnScreen(widget) ||
            !isUsableControl(widget))
            continue;
        QWidget* stop = widget->focusProxy() ? widget->focusProxy() : widget;
        EXPECT_TRUE(stops.contains(stop)) << "Tab never reaches " << describe(widget).toStdString();
    }
    for (const QString& list : workspace.lists) {
        EXPECT_TRUE(std::any_of(
            stops.cbegin(), stops.cend(),
            [&list](const QPointer<QWidget>& stop) { return stop && stop->objectName() == list; }))
            << "Tab never reaches " << list.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Workspaces, TabOrderTest, testing::ValuesIn(workspaceCases),
                         [](const testing::TestParamInfo<WorkspaceCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
