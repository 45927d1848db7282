#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlpopover.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "model/vlmeeting.h"
#include "tests/support/accessibletext.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "workspaces/initiate/vlprefscontroller.h"
#include "controls/vlentriestable.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentrydisplayoptionspopover.h"
#include "workspaces/perform/vlmeetingdateviewcontroller.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpopovercontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

class SampleProjectTest : public WorkspaceTest
{
protected:
    QStringList projectXmlLines() const
    {
        const auto xml = kx::zlibDecompressed(
            fileContents(window.packagePath() + u'/' + VLProject::projectDataFileName));
        return xml ? QString::fromUtf8(*xml).split(u"\r\n"_s) : QStringList();
    }
};

// Reading moves two kinds of counter on by one, and the save writes them: the project's next
// meeting type uid and, in each meeting with agenda items, the next agenda item uid.
bool isCounterMovedOnByOne(const QString& before, const QString& after)
{
    static const QRegularExpression counter(
        uR"(^\s*<(LastMeetingTypeUid|LastAgendaItemId)>(\d+)</\1>$)"_s);
    const QRegularExpressionMatch old = counter.match(before);
    const QRegularExpressionMatch moved = counter.match(after);
    return old.hasMatch() && moved.hasMatch() && old.captured(1) == moved.captured(1) &&
           moved.captured(2).toULongLong() == old.captured(2).toULongLong() + 1;
}

TEST_F(SampleProjectTest, OpensInTheApplicationsWindowAndSavesBackUnchangedButForItsCounters)
{
    EXPECT_EQ(&window.workspace<VLPrefsController>(), &window.controller().workspace(0));
    EXPECT_EQ(widgetNamed<QAbstractButton>(window.window(), u"Add"_s),
              window.controller().toolbarItemWithidentifier(u"VLAddItem"_s)->view())
        << "the image-only button reads as its label";
    EXPECT_FALSE(window.document().isDocumentEdited());
    EXPECT_TRUE(errors.errors().isEmpty());
    VLProject& project = window.project();
    EXPECT_EQ(project.participants().size(), 6u);
    EXPECT_EQ(project.templatesCount(), 2);
    EXPECT_EQ(project.meetingsActive().size(), 3);
    EXPECT_EQ(project.entries().size(), 12u);
    const QStringList before = projectXmlLines();
    ASSERT_GT(before.size(), 100);

    KXError error;
    ASSERT_TRUE(window.document().save(&error)) << error.localizedDescription().toStdString();
    const QStringList after = projectXmlLines();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype line = 0; line < before.size(); ++line) {
        EXPECT_TRUE(after[line] == before[line] || isCounterMovedOnByOne(before[line], after[line]))
            << "line " << line + 1 << ": " << before[line].toStdString() << " became "
            << after[line].toStdString();
    }
}

// The add button's click, and Space on it, adds Perform's default item, an issue; Initiate and
// Plan have none, and there the click opens the items menu that holding the button opens.
TEST_F(SampleProjectTest, TheAddButtonOpensTheItemsMenuWhereTheWorkspaceHasNoDefaultItem)
{
    const auto addButton = [this] {
        return window.controller().toolbarItemWithidentifier(u"VLAddItem"_s)->view();
    };
    for (const int index : {0, 1}) {
        window.showWorkspace(index);
        QMenu* items = window.controller().workspace(index).itemsMenu();
        ASSERT_TRUE(items) << index;
        QTest::mouseClick(addButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([items] { return items->isVisible(); })) << index;
        items->close();
        addButton()->setFocus();
        QTest::keyClick(addButton(), Qt::Key_Space);
        EXPECT_TRUE(QTest::qWaitFor([items] { return items->isVisible(); })) << index;
        items->close();
    }
    window.showWorkspace(2);
    const size_t entries = window.project().entries().size();
    QTest::mouseClick(addButton(), Qt::LeftButton);
    EXPECT_EQ(window.project().entries().size(), entries + 1);
    EXPECT_FALSE(window.controller().workspace(2).itemsMenu()->isVisible());
}

// What a screen reader says of each visible control: its accessible name, which an image-only
// button must carry since it has no text to fall back on, which tells the lists and the fields
// apart, and by which a popover is announced as a dialog. The tables' headers are read as
// their column headers, and a box's or a spin box's own line edit as the box.
QStringList namelessControlsIn(const QWidget& root)
{
    QStringList nameless;
    const QList<QWidget*> widgets = root.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            (qobject_cast<QLineEdit*>(widget) &&
             !qobject_cast<QComboBox*>(widget->parentWidget()) &&
             !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()));
        if (!control || qobject_cast<QHeaderView*>(widget) || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible && accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                            widget->objectName();
    }
    return nameless;
}

// The shown popover's window read as a dialog with a name, and its controls.
void expectNamedDialog(const QWidget* content, const char* which)
{
    ASSERT_TRUE(content && content->isVisible()) << which;
    QWidget* popoverWindow = content->window();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(popoverWindow);
    ASSERT_TRUE(accessible) << which;
    EXPECT_EQ(accessible->role(), QAccessible::Dialog) << which;
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << which;
    const QStringList nameless = namelessControlsIn(*popoverWindow);
    EXPECT_TRUE(nameless.isEmpty()) << which << ": " << nameless.join(u", "_s).toStdString();
}

TEST_F(SampleProjectTest, EveryVisibleControlOfEachWorkspaceAndPopoverHasAnAccessibleName)
{
    for (int index = 0; index < 4; ++index) {
        window.showWorkspace(index);
        if (index == 1) {
            // The Plan sections show with a meeting chosen.
            auto& plan = window.workspace<VLPlanController>();
            const QModelIndexList found =
                plan.meetingsTable().model()->match(plan.meetingsTable().model()->index(0, 0),
                                                    Qt::DisplayRole, SampleProject::minutedMeeting);
            ASSERT_EQ(found.size(), 1);
            plan.meetingsTable().selectRow(found.first().row());
            ASSERT_TRUE(plan.agendaController().tableView().isVisible());
        }
        const QStringList nameless = namelessControlsIn(window.window());
        EXPECT_TRUE(nameless.isEmpty())
            << "workspace " << index << ": " << nameless.join(u", "_s).toStdString();
    }
}

TEST_F(SampleProjectTest, EveryPopoverOfPlanAndPerformIsANamedDialogWithNamedControls)
{
    window.showWorkspace(1);
    auto& plan = window.workspace<VLPlanController>();
    const QModelIndexList found = plan.meetingsTable().model()->match(
        plan.meetingsTable().model()->index(0, 0), Qt::DisplayRole, SampleProject::minutedMeeting);
    ASSERT_EQ(found.size(), 1);
    plan.meetingsTable().selectRow(found.first().row());
    const std::pair<PlanTableSection*, const char*> sections[] = {
        {&plan.agendaController(), "agenda item"},
        {&plan.objectivesController(), "objective"},
        {&plan.participantsController(), "participant"},
        {&plan.attachmentsController(), "attachment"}};
    for (const auto& [section, which] : sections) {
        ASSERT_GT(section->tableView().model()->rowCount(), 0) << which;
        section->selectRows({0});
        section->showEditorForRow(0);
        PlanRowEditorPopover* editor = section->openEditor();
        ASSERT_TRUE(editor) << which;
        expectNamedDialog(editor->popover().contentView(), which);
        editor->hidePopover();
    }
    const auto meeting = plan.agendaController().currentMeeting();
    VLMeetingPopoverController::showForDocumentMeetingViewPreferredEdge(
        window.document(), meeting, &plan.meetingsTable(), KXPopoverBackgroundView::MaxXEdge);
    ASSERT_TRUE(VLMeetingPopoverController::sharedController());
    expectNamedDialog(VLMeetingPopoverController::sharedController()->popover().contentView(),
                      "meeting");
    VLMeetingPopoverController::sharedController()->hidePopover();

    window.showWorkspace(2);
    auto& perform = window.workspace<VLPerformController>();
    QWidget* anchor = &perform.entriesTable();
    const unsigned edge = KXPopoverBackgroundView::MaxXEdge;
    const auto shownAndClosed = [](auto* popover, const char* which) {
        ASSERT_TRUE(popover) << which;
        expectNamedDialog(popover->popover().contentView(), which);
        popover->hidePopover();
    };
    shownAndClosed(VLParticipantPropsController::showForDocument(
                       window.document(), meeting->participants().first(), anchor, edge),
                   "participant card");
    shownAndClosed(VLAgendaItemPropsController::showForDocument(
                       window.document(), meeting->agendaItems().first(), anchor, edge),
                   "agenda item");
    shownAndClosed(VLAttachmentPropsController::showForDocument(
                       window.document(), meeting->attachments().first(), anchor, edge),
                   "attachment");
    shownAndClosed(
        VLMeetingDateViewController::showForDocument(window.document(), meeting, anchor, edge),
        "meeting date");
    perform.displayOptionsPopover().showRelativeToView(anchor);
    expectNamedDialog(perform.displayOptionsPopover().contentView(), "display options");
    perform.displayOptionsPopover().close();
}

} // namespace
