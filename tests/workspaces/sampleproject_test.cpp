#include "app/vldocumentwindowcontroller.h"
#include "controls/kxbutton.h"
#include "controls/kxdatepicker.h"
#include "controls/kxminicalendar.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "controls/vlpopover.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxdatetime.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "tests/support/accessibletext.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "workspaces/common/participantcardview.h"
#include "workspaces/initiate/participantcardtabview.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentrydisplayoptionspopover.h"
#include "workspaces/perform/vlmeetingdateviewcontroller.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentpropscontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpopovercontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>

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
// their column headers, a box's or a spin box's own line edit as the box, and an editable
// box's line edit, which holds the keyboard for it, by a name of its own. Whatever else can
// hold the keyboard is named too, and so is an image shown on its own.
QStringList namelessControlsIn(const QWidget& root)
{
    QStringList nameless;
    const QList<QWidget*> widgets = root.findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        const auto* label = qobject_cast<QLabel*>(widget);
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
            (qobject_cast<QLineEdit*>(widget) &&
             !qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) ||
            (widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy()) ||
            (label && !label->pixmap().isNull());
        if (!control || qobject_cast<QHeaderView*>(widget) || !widget->isVisible())
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        if (accessible && accessible->text(QAccessible::Name).trimmed().isEmpty())
            nameless << QString::fromLatin1(widget->metaObject()->className()) + u' ' +
                            widget->objectName();
    }
    return nameless;
}

// The visible plain-text labels whose text a screen reader does not read: a label that shows
// a value must not give it up for the name of the label beside it.
QStringList unreadLabelsIn(const QWidget& root)
{
    QStringList unread;
    const QList<QLabel*> labels = root.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        const QString shown = label->text().trimmed();
        if (!label->isVisible() || shown.isEmpty() || label->textFormat() != Qt::PlainText)
            continue;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
        if (accessible && !accessible->text(QAccessible::Name).contains(shown))
            unread << label->objectName() + u" \""_s + shown + u'"';
    }
    return unread;
}

// Whether a screen reader reads the value with the label beside it: its name holds its text,
// and the label's text too or the label stands in a labelled-by relation to it.
bool readsWithItsLabel(QWidget& value, const QString& valueText, const QString& labelText)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&value);
    if (!accessible || !accessible->text(QAccessible::Name).contains(valueText))
        return false;
    if (accessible->text(QAccessible::Name).contains(labelText))
        return true;
    const auto labels = accessible->relations(QAccessible::Label);
    return std::any_of(labels.begin(), labels.end(), [&labelText](const auto& relation) {
        return relation.first->text(QAccessible::Name) == labelText;
    });
}

// The lines between parts of a view, which a screen reader reads as separators, never as
// frames without a name.
QStringList separatorsNotReadAsSuchIn(const QWidget& root)
{
    QStringList wrong;
    const QList<QFrame*> frames = root.findChildren<QFrame*>();
    for (QFrame* frame : frames) {
        const bool line =
            frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(frame);
        if (line && frame->isVisible() && accessible &&
            accessible->role() != QAccessible::Separator)
            wrong << QString::fromLatin1(frame->metaObject()->className()) + u' ' +
                         frame->objectName();
    }
    return wrong;
}

// The menu a button opens: a tool button's own, a kit button's held or pressed one.
QMenu* menuOpenedBy(QAbstractButton& button)
{
    if (auto* toolButton = qobject_cast<QToolButton*>(&button))
        return toolButton->popupMode() == QToolButton::MenuButtonPopup ? nullptr
                                                                       : toolButton->menu();
    if (auto* kitButton = qobject_cast<KXButton*>(&button))
        return kitButton->popupMenu();
    return nullptr;
}

// The visible buttons that open a menu whose menu a screen reader cannot read: each is opened
// as a screen reader opens it, through the button's show-menu action, and while it shows it
// must stand below the button in the accessible tree as a menu with its items.
QStringList unreadButtonMenusIn(const QWidget& root)
{
    QStringList unread;
    const QList<QAbstractButton*> buttons = root.findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        QMenu* menu = menuOpenedBy(*button);
        if (!menu || !button->isVisible() || !button->isEnabled())
            continue;
        const QString which =
            button->objectName() + u" \""_s +
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name) + u'"';
        QAccessibleActionInterface* actions =
            QAccessible::queryAccessibleInterface(button)->actionInterface();
        if (!actions ||
            !actions->actionNames().contains(QAccessibleActionInterface::showMenuAction())) {
            unread << which + u": no show-menu action"_s;
            continue;
        }
        // Read while the menu shows, also where showing it runs a loop of its own.
        std::optional<bool> read;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&read, button, menu] {
            if (!menu->isVisible())
                return;
            QAccessibleInterface* below = QAccessible::queryAccessibleInterface(button);
            QAccessibleInterface* shown = nullptr;
            for (int index = 0; below && index < below->childCount(); ++index) {
                if (below->child(index) && below->child(index)->object() == menu)
                    shown = below->child(index);
            }
            read = shown && shown->role() == QAccessible::PopupMenu && shown->childCount() > 0;
            for (int item = 0; shown && item < shown->childCount(); ++item) {
                QAccessibleInterface* entry = shown->child(item);
                if (entry->role() != QAccessible::Separator &&
                    entry->text(QAccessible::Name).trimmed().isEmpty())
                    read = false;
            }
            menu->hide();
        });
        reader.start(10);
        actions->doAction(QAccessibleActionInterface::showMenuAction());
        if (!QTest::qWaitFor([&read] { return read.has_value(); }))
            unread << which + u": the menu did not show"_s;
        else if (!*read)
            unread << which;
        menu->hide();
    }
    return unread;
}

// Everything a screen reader must find readable in a window or popover.
void expectReadable(const QWidget& root, const std::string& which)
{
    const QStringList nameless = namelessControlsIn(root);
    EXPECT_TRUE(nameless.isEmpty()) << which << ": " << nameless.join(u", "_s).toStdString();
    const QStringList unread = unreadLabelsIn(root);
    EXPECT_TRUE(unread.isEmpty()) << which << ": " << unread.join(u", "_s).toStdString();
    const QStringList separators = separatorsNotReadAsSuchIn(root);
    EXPECT_TRUE(separators.isEmpty()) << which << ": " << separators.join(u", "_s).toStdString();
}

// The shown popover's window read as a dialog with a name, and everything in it readable.
void expectNamedDialog(const QWidget* content, const char* which)
{
    ASSERT_TRUE(content && content->isVisible()) << which;
    QWidget* popoverWindow = content->window();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(popoverWindow);
    ASSERT_TRUE(accessible) << which;
    EXPECT_EQ(accessible->role(), QAccessible::Dialog) << which;
    EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << which;
    expectReadable(*popoverWindow, which);
    const QStringList menus = unreadButtonMenusIn(*popoverWindow);
    EXPECT_TRUE(menus.isEmpty()) << which << ": " << menus.join(u", "_s).toStdString();
}

// An attachment popover reads its type, size and modification date with their labels.
template <class Popover> void expectAttachmentValuesReadWithLabels(const Popover& popover)
{
    const auto label = [](const QString& key) {
        return Strings::text(u"VLMeetingAttachmentsViewStrings"_s, key);
    };
    const std::pair<QLabel*, QString> values[] = {
        {&popover.typeLabel(), label(u"PropertiesLabelType"_s)},
        {&popover.sizeLabel(), label(u"PropertiesLabelSize"_s)},
        {&popover.changedLabel(), label(u"PropertiesLabelModified"_s)}};
    for (const auto& [value, labelText] : values) {
        EXPECT_FALSE(value->text().isEmpty()) << labelText.toStdString();
        EXPECT_TRUE(readsWithItsLabel(*value, value->text(), labelText))
            << labelText.toStdString() << " " << value->text().toStdString();
    }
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
        if (index == 3) {
            // Archive's entries show with an archived meeting chosen.
            auto& archive = window.workspace<VLArchiveController>();
            archive.meetingsTable().selectRow(0);
            ASSERT_TRUE(archive.entriesList().isVisible());
        }
        expectReadable(window.window(), "workspace " + std::to_string(index));
    }
    // A new filter shows its name's field.
    window.showWorkspace(2);
    window.workspace<VLPerformController>().addFilter();
    expectReadable(window.window(), "new filter");
    // Opened once every workspace was read: what their commands do may change the window.
    for (int index = 0; index < 4; ++index) {
        window.showWorkspace(index);
        if (index == 1) {
            ASSERT_TRUE(
                window.workspace<VLPlanController>().agendaController().tableView().isVisible());
        }
        const QStringList menus = unreadButtonMenusIn(window.window());
        EXPECT_TRUE(menus.isEmpty())
            << "workspace " << index << ": " << menus.join(u", "_s).toStdString();
    }
}

// The participants page's card reads each contact value with its label, and its edit form
// names every field.
TEST_F(SampleProjectTest, TheParticipantCardReadsInBothModes)
{
    window.showWorkspace(0);
    VLParticipantsViewController& page =
        window.workspace<VLPrefsController>().participantsController();
    const QList<VLTableDataItem>& rows = page.participantRows();
    const auto author = std::find_if(rows.begin(), rows.end(), [](const VLTableDataItem& row) {
        return !row.isGroup && row.title.contains(SampleProject::authorLastName);
    });
    ASSERT_NE(author, rows.end());
    page.participantsTable().selectRow(int(author - rows.begin()));
    ParticipantCardTabView& card = page.cardTabView();
    ASSERT_TRUE(card.participant());
    card.initProps();
    ASSERT_EQ(card.currentIndex(), ParticipantCardTabView::DisplayTab);
    const auto label = [](const QString& key) {
        return Strings::text(u"VLParticipantsViewStrings"_s, key);
    };
    const ParticipantCardView& display = card.displayView();
    const std::pair<QLabel*, QString> values[] = {
        {&display.phoneLabel(), label(u"LabelPhone"_s)},
        {&display.emailLabel(), label(u"LabelEmail"_s)},
        {&display.addressLabel(), label(u"LabelAddress"_s)}};
    for (const auto& [value, labelText] : values) {
        ASSERT_FALSE(value->text().isEmpty()) << labelText.toStdString();
        EXPECT_TRUE(readsWithItsLabel(*value, value->text(), labelText))
            << labelText.toStdString() << " " << value->text().toStdString();
    }
    expectReadable(card, "card display");

    card.initEditProps();
    ASSERT_EQ(card.currentIndex(), ParticipantCardTabView::EditTab);
    expectReadable(card, "card edit form");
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
        if (auto* attachment = qobject_cast<VLMeetingAttachmentPropsController*>(editor))
            expectAttachmentValuesReadWithLabels(*attachment);
        if (auto* agendaItem = qobject_cast<VLMeetingAgendaItemPropsController*>(editor)) {
            // Read by its value on Linux, the box takes its name from its label.
            QAccessibleInterface* box =
                QAccessible::queryAccessibleInterface(&agendaItem->responsibleBox());
            QStringList labels;
            for (const auto& [label, relation] : box->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            EXPECT_EQ(labels, QStringList{Strings::text(u"VLMeetingAgendaViewStrings"_s,
                                                        u"ColumnResponsible"_s)});
        }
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
    VLAttachmentPropsController* attachment = VLAttachmentPropsController::showForDocument(
        window.document(), meeting->attachments().first(), anchor, edge);
    ASSERT_TRUE(attachment);
    expectAttachmentValuesReadWithLabels(*attachment);
    shownAndClosed(attachment, "attachment");

    VLMeetingDateViewController* meetingDate =
        VLMeetingDateViewController::showForDocument(window.document(), meeting, anchor, edge);
    ASSERT_TRUE(meetingDate);
    // The calendar of the date field: a named dialog whose buttons are named and whose days a
    // screen reader reads as the cells of a table, each by its date, the chosen one selected.
    KXDatePicker& picker = meetingDate->datePicker();
    picker.setFocus();
    picker.showPopover();
    ASSERT_TRUE(picker.isPopoverShown());
    expectNamedDialog(KXDatePicker::sharedCalendar(), "calendar");
    QAccessibleInterface* grid = nullptr;
    QAccessibleInterface* calendar =
        QAccessible::queryAccessibleInterface(KXDatePicker::sharedCalendar());
    for (int index = 0; calendar && index < calendar->childCount(); ++index) {
        if (calendar->child(index)->role() == QAccessible::Table)
            grid = calendar->child(index);
    }
    ASSERT_TRUE(grid && grid->tableInterface());
    EXPECT_EQ(grid->tableInterface()->rowCount(), 6);
    EXPECT_EQ(grid->tableInterface()->columnCount(), 7);
    const QList<QAccessibleInterface*> selected = grid->tableInterface()->selectedCells();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(
        selected.first()->text(QAccessible::Name),
        QLocale().toString(kx::dateFromKXDateTime(kx::KXDateTimeFromDate(meeting->start())).date(),
                           QLocale::LongFormat));
    EXPECT_TRUE(selected.first()->state().selected);
    picker.closePopover();
    shownAndClosed(meetingDate, "meeting date");
    perform.displayOptionsPopover().showRelativeToView(anchor);
    expectNamedDialog(perform.displayOptionsPopover().contentView(), "display options");
    perform.displayOptionsPopover().close();
}

} // namespace
