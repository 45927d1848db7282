#include "controls/plaintext.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A name no list is wide enough for, written with characters rich text would take as markup.
const QString longName =
    u"<b>Budget & Planning</b> of the harbour festival: stands, stage, lights, sound, "
    "security, tickets and the fireworks at midnight"_s;

// A cell of the view, the first that shows the name, and the tooltip that shows when the
// pointer rests on it (empty when none shows).
struct CellTip
{
    QString text;
    QString tip;
};

CellTip toolTipOfCell(QAbstractItemView& view, const QString& name)
{
    const QAbstractItemModel& model = *view.model();
    QModelIndex cell;
    for (int row = 0; row < model.rowCount() && !cell.isValid(); ++row) {
        for (int column = 0; column < model.columnCount() && !cell.isValid(); ++column) {
            if (model.index(row, column).data().toString().contains(name))
                cell = model.index(row, column);
        }
    }
    if (!cell.isValid()) {
        const QString missing = u"(no cell shows "_s + name + u")"_s;
        return {missing, missing};
    }
    const QPoint at = view.visualRect(cell).center();
    // A tip that stays as it is when the hover shows none.
    static const QString noTip = u"-"_s;
    QToolTip::showText(view.viewport()->mapToGlobal(at), noTip, view.viewport());
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return {cell.data().toString(), shown == noTip ? QString() : shown};
}

} // namespace

// Plan's meetings, Perform's outline and the inspector's meeting links cut a long name with an
// ellipsis: resting the pointer on it shows the whole name, as written. A name that fits shows
// no tooltip.
TEST_F(InspectorTest, ANameCutWithAnEllipsisShowsWholeAsTheTooltip)
{
    const auto renamed = meeting(SampleProject::plannedMeeting);
    ASSERT_TRUE(renamed);
    document().changeMeetingValueForKey(renamed, longName, u"name"_s);
    ASSERT_TRUE(open(u"Print the badges"_s));
    nextEvent();

    struct Place
    {
        const char* name;
        std::function<QAbstractItemView&()> view;
    };
    const Place places[] = {
        {"Perform's outline",
         [&]() -> QAbstractItemView& {
             return *perform().view()->findChild<QAbstractItemView*>(u"meetingsTable"_s);
         }},
        {"the inspector's meeting links",
         [&]() -> QAbstractItemView& {
             return control<QAbstractItemView>(u"tableViewMeetingLinks"_s);
         }},
        {"Plan's meetings",
         [&]() -> QAbstractItemView& {
             window.showWorkspace(1);
             nextEvent();
             return *window.workspace<VLPlanController>().view()->findChild<QAbstractItemView*>(
                 u"meetingsTable"_s);
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        QAbstractItemView& view = place.view();
        const CellTip cut = toolTipOfCell(view, longName);
        EXPECT_EQ(cut.tip.toStdString(), plaintext::asToolTip(cut.text).toStdString());
        EXPECT_EQ(toolTipOfCell(view, SampleProject::minutedMeeting).tip.toStdString(), "");
    }
}
