#include "app/vldocumentwindowcontroller.h"
#include "controls/elidedlabel.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "tests/support/accessibletext.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QTableView>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

enum Tab { InitiateTab = 0, PlanTab = 1, PerformTab = 2, ArchiveTab = 3 };

QString describe(const QWidget& widget)
{
    QString name = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        name += u" \""_s + widget.objectName() + u'"';
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        name += u" '"_s + label->text() + u'\'';
    return name;
}

// What the user sees of a workspace: every visible widget lies within its parent, unless the
// parent is the viewport of a scroll area (it scrolls to it); no two visible siblings overlap;
// a table that cannot scroll sideways shows all its columns; and every label's text fits or
// ends in an ellipsis. Each fault is one line.
void collectFaults(const QWidget& parent, QStringList& faults)
{
    QList<const QWidget*> shown;
    for (const QObject* object : parent.children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        if (child->width() <= 0 || child->height() <= 0)
            continue;
        shown << child;
    }
    // A scroll area shows what its viewport's children hold beyond it, where it can scroll.
    QRect room = parent.rect();
    if (const auto* area = qobject_cast<const QAbstractScrollArea*>(parent.parentWidget());
        area && area->viewport() == &parent) {
        if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            room.setLeft(-QWIDGETSIZE_MAX);
            room.setRight(QWIDGETSIZE_MAX);
        }
        if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            room.setTop(-QWIDGETSIZE_MAX);
            room.setBottom(QWIDGETSIZE_MAX);
        }
    }
    for (const QWidget* child : std::as_const(shown)) {
        if (!room.contains(child->geometry()))
            faults << describe(*child) + u" is cut by "_s + describe(parent);
        for (const QWidget* other : std::as_const(shown)) {
            if (other > child && child->geometry().intersects(other->geometry()))
                faults << describe(*child) + u" overlaps "_s + describe(*other);
        }
        if (const auto* table = qobject_cast<const QTableView*>(child);
            table && table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            table->horizontalHeader()->length() > table->viewport()->width())
            faults << describe(*child) + u" cuts its columns"_s;
        if (const auto* label = qobject_cast<const QLabel*>(child)) {
            const auto* elided = qobject_cast<const ElidedLabel*>(label);
            const QString text = elided ? elided->shownText() : label->text();
            const QRect textRoom = label->contentsRect();
            const QFontMetrics metrics = label->fontMetrics();
            const bool fits =
                label->wordWrap()
                    ? metrics.boundingRect(textRoom, Qt::TextWordWrap | int(label->alignment()),
                                           text)
                              .height() <= textRoom.height()
                    : metrics.horizontalAdvance(text) <= textRoom.width();
            if (!fits && !text.endsWith(u'…'))
                faults << describe(*child) + u" does not fit"_s;
        }
        collectFaults(*child, faults);
    }
}

// The sample's window, shown and active.
class LeastWindowSizeTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        showActiveWindow();
    }

    static void nextEvent() { QCoreApplication::processEvents(); }
    static bool selectRowWithText(QAbstractItemView& table, const QString& text)
    {
        const qsizetype row = rowTexts(table).indexOf(text);
        if (row < 0)
            return false;
        table.setCurrentIndex(table.model()->index(int(row), 0));
        return true;
    }
};

// Each workspace, showing a record, at the least size of the window.
TEST_F(LeastWindowSizeTest, EveryWorkspaceIsWholeAtTheWindowsLeastSize)
{
    QMainWindow& shown = window.window();
    const struct
    {
        const char* name;
        int tab;
        std::function<bool()> showRecord;
    } workspaces[] = {
        {"Initiate", InitiateTab,
         [] {
             return true;
         }},
        {"Plan", PlanTab,
         [this] {
             auto& plan = window.workspace<VLPlanController>();
             // Its participants' names in a column widened as a drag does.
             plan.participantsController().tableView().setColumnWidth(1, 500);
             return selectRowWithText(plan.meetingsTable(), SampleProject::minutedMeeting);
         }},
        {"Perform", PerformTab,
         [this] {
             return window.workspace<VLPerformController>().currentEntry() != nullptr;
         }},
        {"Archive", ArchiveTab,
         [this] {
             return selectRowWithText(window.workspace<VLArchiveController>().meetingsTable(),
                                      SampleProject::firstArchivedMeeting);
         }},
    };
    for (const auto& workspace : workspaces) {
        SCOPED_TRACE(workspace.name);
        window.showWorkspace(workspace.tab);
        nextEvent();
        ASSERT_TRUE(workspace.showRecord());
        // As small as the window lets itself be made; the layouts that asks for run, as they do
        // before the window paints.
        shown.resize(1, 1);
        nextEvent();
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QSize least = shown.size();
        QStringList faults;
        collectFaults(*window.controller().currentWorkspace().view(), faults);
        EXPECT_TRUE(faults.isEmpty()) << "at " << least.width() << " x " << least.height() << ":\n"
                                      << qPrintable(faults.join(u'\n'));
    }
}

} // namespace
