#include "controls/plaintext.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlbignumberviewcontroller.h"
#include "controls/vlbignumberwindow.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "tests/support/menupicker.h"
#include "tests/support/outsidetext.h"
#include "tests/support/sampleproject.h"
#include "tests/support/tooltips.h"
#include "tests/support/workspacetest.h"
#include "workspaces/common/participantcardview.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Outlives every window of the tests: the sample is named after it before a window exists.
FifoTrap& trap()
{
    static FifoTrap made;
    return made;
}

void nameEntry(VLMeetingEntry& entry, const QString& name)
{
    entry.setTitle(name);
    // A change of the title, and one by an action this application does not know.
    entry.addChangeLogEntry(u"title"_s, name);
    entry.addChangeLogEntry(u"title"_s, name);
    for (const auto& attachment : entry.attachments())
        attachment->setTitle(name);
    for (const auto& change : entry.changeLog()) {
        change->setValueOld(name);
        change->setValueNew(name);
    }
    entry.changeLog().last()->setIdentifier(name);
}

void nameParticipant(VLParticipant& participant, const QString& name)
{
    participant.setFirstName(name);
    participant.setLastName(name);
    participant.setCompany(name);
    participant.setPhone(name);
    participant.makeDisplayName();
}

// Every record of the sample named so, as a project file, a card or another project may
// name them.
void nameEveryRecord(VLDocument& document, const QString& name)
{
    VLProject& project = *document.project();
    for (const auto& [uid, participant] : project.participants())
        nameParticipant(*participant, name);
    for (const auto& [uid, group] : project.distributionGroups())
        group->setName(name);
    for (const auto& type : project.meetingTypes())
        type->setName(name);
    for (const auto& [uid, meeting] : project.meetings()) {
        meeting->setName(name);
        meeting->makeDisplayName();
        for (const auto& item : meeting->agendaItems())
            item->setTitle(name);
        for (const auto& objective : meeting->objectives())
            objective->setTitle(name);
        for (const auto& attachment : meeting->attachments())
            attachment->setTitle(name);
        for (const auto& [participantUid, participant] : meeting->archivedParticipants())
            nameParticipant(*participant, name);
        for (const auto& entry : meeting->entries())
            nameEntry(*entry, name);
    }
    for (const auto& [uid, entry] : project.entries())
        nameEntry(*entry, name);
}

// Widgets that may go while others are hovered, as a tooltip's window does: each reads as null
// once gone.
template <class Widget> QList<QPointer<Widget>> guarded(const QList<Widget*>& widgets)
{
    return {widgets.cbegin(), widgets.cend()};
}

// The sample with every record named after the trap: shown as written, none of the names
// reads the trap.
class OutsideTextTest : public WorkspaceTest
{
protected:
    OutsideTextTest()
        : WorkspaceTest([](VLDocument& document) { nameEveryRecord(document, trap().markup()); })
    {}

    void SetUp() override
    {
        WorkspaceTest::SetUp();
        ASSERT_TRUE(trap().isMade());
    }

    // Hovers each visible cell of every visible list, table and tile view of every window, and
    // every visible widget with a tooltip of its own. Each tooltip that holds a record's name
    // must show it as written; answers the object names of the places that showed one, and the
    // class names of the lists' models.
    QSet<QString> hoverEverything()
    {
        QSet<QString> places;
        const auto check = [&places](QWidget& place, QString tip) {
            // The points where a tooltip's long run may break show nothing.
            tip.remove(QChar(0x200B));
            if (!tip.contains(u"<table>"_s) && !tip.contains(u"&lt;table&gt;"_s))
                return;
            places << place.objectName();
            if (const auto* view = qobject_cast<QAbstractItemView*>(&place))
                places << QString::fromLatin1(view->model()->metaObject()->className());
            EXPECT_TRUE(shownText(tip).contains(trap().markup()))
                << place.metaObject()->className() << ' ' << place.objectName().toStdString()
                << ": " << tip.toStdString();
        };
        for (QWidget* window : guarded(QApplication::topLevelWidgets())) {
            if (!window || !window->isVisible() || window->windowType() == Qt::ToolTip)
                continue;
            for (QAbstractItemView* view : guarded(window->findChildren<QAbstractItemView*>())) {
                if (view && view->isVisible() && view->model())
                    hoverCells(*view, *view->model(), {}, check);
            }
            QWidgetList tipped = window->findChildren<QWidget*>();
            tipped << window;
            for (QWidget* widget : guarded(tipped)) {
                if (widget && widget->isVisible() && !widget->toolTip().isEmpty())
                    check(*widget, toolTipAt(*widget, widget->rect().center()));
            }
        }
        return places;
    }

    // Clicks the first row that can be chosen in every visible list of the window, as a person
    // picks one to see what it holds.
    static void clickFirstRows(QWidget& window)
    {
        const QList<QAbstractItemView*> views = window.findChildren<QAbstractItemView*>();
        for (QAbstractItemView* view : views) {
            const QAbstractItemModel* model = view->model();
            if (!view->isVisible() || !model)
                continue;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex index = model->index(row, 0);
                const QRect cell = view->visualRect(index);
                if (cell.isValid() && model->flags(index).testFlag(Qt::ItemIsSelectable)) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
                    break;
                }
            }
        }
    }

private:
    template <typename Check>
    static void hoverCells(QAbstractItemView& view, const QAbstractItemModel& model,
                           const QModelIndex& parent, const Check& check)
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                const QRect cell = view.visualRect(index) & view.viewport()->rect();
                if (!cell.isEmpty())
                    check(view, toolTipAt(*view.viewport(), cell.center()));
                if (column == 0 && model.hasChildren(index))
                    hoverCells(view, model, index, check);
            }
        }
    }
};

TEST_F(OutsideTextTest, EveryRecordNameIsShownAsWrittenWhereverItIsHoveredAndInLargeType)
{
    QSet<QString> places;
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        window.showWorkspace(index);
        places += hoverEverything();
        clickFirstRows(window.window());
        places += hoverEverything();
    }
    // The change log of the entry Perform shows.
    window.showWorkspace(2);
    clickFirstRows(window.window());
    auto* showLog = window.window().findChild<QToolButton*>(u"btnShowLog"_s);
    ASSERT_NE(showLog, nullptr);
    QTest::mouseClick(showLog, Qt::LeftButton);
    places += hoverEverything();

    // Large Type of the phone number of the participant Initiate shows.
    window.showWorkspace(0);
    clickFirstRows(window.window());
    ParticipantCardView* card = nullptr;
    for (ParticipantCardView* shown : window.window().findChildren<ParticipantCardView*>()) {
        if (shown->isVisible())
            card = shown;
    }
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(
        pickMenuItem(card->contactMenus().phoneMenu(),
                     {Strings::text(u"VLParticipantsViewStrings"_s, u"ShowInLargeType"_s)}));
    VLBigNumberViewController* largeType = VLBigNumberViewController::sharedController();
    ASSERT_NE(largeType, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(largeType->window()));
    EXPECT_EQ(shownText(*largeType->numberLabel()), trap().markup());
    QTest::mouseClick(largeType->window(), Qt::LeftButton);

    EXPECT_FALSE(trap().wasRead());
    // Initiate's participants and groups, Plan's agenda and attachments, Archive's tiles, the
    // inspector's last change and the change log.
    for (const char* place : {"tvParticipants", "tvDistributionGroups", "AgendaTableModel",
                              "cvDocuments", "lblLastChangeLogEntries", "VLEntryLogTableModel"})
        EXPECT_TRUE(places.contains(QString::fromLatin1(place)))
            << place << " not in " << places.values().join(u' ').toStdString();
}

const QString ampersandName = u"R&D Review"_s;

// The first archived meeting and its type are named with an "&", as a person may name them.
class AmpersandNameTest : public WorkspaceTest
{
protected:
    AmpersandNameTest()
        : WorkspaceTest([](VLDocument& document) {
            for (const auto& [uid, meeting] : document.project()->meetings()) {
                if (meeting->name() == SampleProject::firstArchivedMeeting) {
                    meeting->setName(ampersandName);
                    meeting->meetingType()->setName(ampersandName);
                }
            }
        })
    {}
};

TEST_F(AmpersandNameTest, ShowsTheAmpersandAndBindsNoKeyInEveryMenuAndButtonThatNamesIt)
{
    struct Case
    {
        const char* place;
        int workspace;
        std::function<QMenu&()> menu;
    };
    const Case menus[] = {
        {"Plan's meetings filter", 1,
         [this]() -> QMenu& {
             return window.workspace<VLPlanController>().meetingsFilterMenu();
         }},
        {"Perform's meetings header", 2,
         [this]() -> QMenu& {
             return window.workspace<VLPerformController>().meetingsHeaderMenu();
         }},
        {"Archive's type menu", 3,
         [this]() -> QMenu& {
             return window.workspace<VLArchiveController>().meetingTypeMenu();
         }},
    };
    for (const Case& c : menus) {
        SCOPED_TRACE(c.place);
        window.showWorkspace(c.workspace);
        const QAction* item = menuItem(c.menu(), ampersandName);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
        EXPECT_TRUE(pickMenuItem(c.menu(), {ampersandName}));
    }

    // Archive, narrowed to the type, shows only the meeting; choosing it names it on the scope
    // button.
    auto& archive = window.workspace<VLArchiveController>();
    QAbstractItemView& meetings = archive.meetingsTable();
    ASSERT_EQ(meetings.model()->rowCount(), 1);
    QTest::mouseClick(meetings.viewport(), Qt::LeftButton, {},
                      meetings.visualRect(meetings.model()->index(0, 0)).center());
    ASSERT_NE(archive.currentMeeting(), nullptr);
    const QToolButton& scope = archive.currentMeetingButton();
    EXPECT_EQ(plaintext::shownActionText(scope.text()), u"\u201C"_s + ampersandName + u"\u201D"_s);
    EXPECT_TRUE(scope.shortcut().isEmpty()) << scope.shortcut().toString().toStdString();
}

} // namespace
