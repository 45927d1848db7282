#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/vldocumentwindowcontroller.h"
#include "document/documentcontroller.h"
#include "kit/kxerror.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "model/vlparticipant.h"
#include "tests/support/linetextroom.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlentrychangelog.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"
#include "workspaces/perform/vlresponsiblelistmodel.h"

#include <QAccessible>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// The sections' open states, title first.
QList<bool> sectionStates(const VLEntryInspectorController& inspector)
{
    return {inspector.sectionTitleExpanded(), inspector.sectionDescriptionExpanded(),
            inspector.sectionInformationExpanded(), inspector.sectionLinksExpanded(),
            inspector.sectionAttachmentsExpanded()};
}

void setSectionStates(VLEntryInspectorController& inspector, const QList<bool>& states)
{
    inspector.setSectionTitleExpanded(states.at(0));
    inspector.setSectionDescriptionExpanded(states.at(1));
    inspector.setSectionInformationExpanded(states.at(2));
    inspector.setSectionLinksExpanded(states.at(3));
    inspector.setSectionAttachmentsExpanded(states.at(4));
}

TEST_F(InspectorTest, TypeChangeRenamesOnlyADefaultTitleInTheSameStep)
{
    struct Case
    {
        bool keepsDefaultTitle;
        QString expectedTitle;
    };
    const QString newDecision = VLPerformController::defaultEntryNameForType(1);
    for (const Case& test : {Case{true, newDecision}, Case{false, u"Own words"_s}}) {
        SCOPED_TRACE(test.keepsDefaultTitle);
        perform().addMeetingEntryOfType(VLMeetingEntry::Issue);
        nextEvent();
        const auto entry = inspector().entry();
        ASSERT_TRUE(entry);
        if (!test.keepsDefaultTitle) {
            document().changeMeetingEntryValueForKey(entry, u"Own words"_s, u"title"_s);
            nextEvent();
        }
        const QString titleBefore = entry->title();
        const qsizetype steps = undoManager().numberOfUndoActions();

        auto& type = control<QComboBox>(u"pbType"_s);
        type.setCurrentIndex(VLMeetingEntry::Decision);
        emit type.activated(VLMeetingEntry::Decision);
        nextEvent();
        EXPECT_EQ(entry->type(), VLMeetingEntry::Decision);
        EXPECT_EQ(entry->title(), test.expectedTitle);
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
        EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryType"_s));
        EXPECT_EQ(control<RWExpandingTextField>(u"edtTitle"_s).toPlainText(), test.expectedTitle);

        undoManager().undo();
        nextEvent();
        EXPECT_EQ(entry->type(), VLMeetingEntry::Issue);
        EXPECT_EQ(entry->title(), titleBefore);
    }
}

TEST_F(InspectorTest, TitleIsWrittenOnlyWhenItsTextChanged)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
    const qsizetype steps = undoManager().numberOfUndoActions();

    // Typed, then typed back: the same text writes nothing.
    focus(title);
    title.moveCursor(QTextCursor::End);
    typeIntoFocusedField(u"x"_s);
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_FALSE(title.hasFocus());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    // Return breaks the line and keeps the edit going; a change of case is a change.
    focus(title);
    title.selectAll();
    typeIntoFocusedField(u"print"_s);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(title.hasFocus());
    typeIntoFocusedField(u"THE BADGES"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(entry->title(), u"print\nTHE BADGES"_s);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryTitle"_s));
}

// Every line of the field is inside its visible area, none scrolled away or cut.
bool showsEveryLine(const QPlainTextEdit& field)
{
    QTextCursor first(field.document());
    QTextCursor last(field.document());
    last.movePosition(QTextCursor::End);
    return field.cursorRect(first).top() >= 0 &&
           field.cursorRect(last).bottom() <= field.viewport()->height();
}

// Return breaks the title's line: the field grows to show the new line while it is edited and
// still shows it once the edit has ended.
TEST_F(InspectorTest, TitleFieldShowsTheLineReturnAddedDuringAndAfterTheEdit)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
    focus(title);
    title.moveCursor(QTextCursor::End);
    pressKey(Qt::Key_Return);
    typeIntoFocusedField(u"in colour"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsEveryLine(title); }, 2000)) << "while edited";

    focus(perform().entriesTable());
    nextEvent();
    ASSERT_EQ(entry->title(), u"Print the badges\nin colour"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsEveryLine(title); }, 2000)) << "after the edit";
}

TEST_F(InspectorTest, ClosingTheTitleSectionWritesThePendingTitleFirst)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
    focus(title);
    title.moveCursor(QTextCursor::End);
    typeIntoFocusedField(u" early"_s);

    inspector().toggleTitle();
    EXPECT_EQ(entry->title(), u"Print the badges early"_s);
    ASSERT_TRUE(inspector().inAnimation());
    // A second toggle while the section moves is ignored, as is the attachments-free
    // description's own toggle.
    inspector().toggleTitle();
    inspector().toggleDescription();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !inspector().inAnimation(); }, 5000));
    EXPECT_FALSE(inspector().sectionTitleExpanded());
    EXPECT_TRUE(inspector().sectionDescriptionExpanded());

    // The setters act at once and keep the open height.
    const double height = inspector().contentHeightTitle();
    inspector().setSectionTitleExpanded(true);
    EXPECT_TRUE(inspector().sectionTitleExpanded());
    EXPECT_EQ(inspector().contentHeightTitle(), height);
}

TEST_F(InspectorTest, DateMovesStepFromTheDateOrFromToday)
{
    const auto utc = [](int year, int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    };
    struct Case
    {
        const char* name;
        QString button;
        QString key;
        int tag;
        QDateTime before;
        QDateTime after;
    };
    const Case cases[] = {
        {"month into a common February", u"btnMoveStartDate"_s, u"startDate"_s, 2,
         utc(2026, 1, 31, 9, 30), utc(2026, 2, 28, 9, 30)},
        {"month into a leap February", u"btnMoveStartDate"_s, u"startDate"_s, 2,
         utc(2024, 1, 31, 9, 30), utc(2024, 2, 29, 9, 30)},
        {"week without a date", u"btnMoveDueDate"_s, u"dueDate"_s, 1, {}, utc(2026, 3, 11)},
        {"day keeps the time", u"btnMoveDueDate"_s, u"dueDate"_s, 0, utc(2026, 3, 4, 16, 45),
         utc(2026, 3, 5, 16, 45)},
    };
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        entry->setValueForKey(test.before.isValid() ? QVariant(test.before) : QVariant(),
                              test.key);
        inspector().initProps();
        const qsizetype steps = undoManager().numberOfUndoActions();
        chooseMove(test.button, test.tag);
        EXPECT_EQ(entry->valueForKey(test.key).toDateTime(), test.after);
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
        EXPECT_EQ(undoManager().undoActionName(),
                  performText(test.key == u"startDate" ? u"UndoChangeEntryStartDate"_s
                                                       : u"UndoChangeEntryDueDate"_s));
        const auto& picker =
            control<KXDatePicker>(test.key == u"startDate" ? u"dpStartDate"_s : u"dpDueDate"_s);
        EXPECT_EQ(picker.objectValue(), test.after);
    }
}

TEST_F(InspectorTest, ResponsibleBoxNarrowsAndTakesOnlyListedNames)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->responsible());
    auto& box = control<VLDraggableComboBox>(u"cbResponsible"_s);
    const qsizetype steps = undoManager().numberOfUndoActions();

    focus(box);
    box.lineEdit()->selectAll();
    typeIntoFocusedField(u"ha"_s);
    // "ha" is in one last name and one company only.
    QStringList matching;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant->lastName() == u"Ghani")
            matching << participant->displayNameWithCompany();
    }
    EXPECT_EQ(rowTexts(*box.view()), matching);
    EXPECT_TRUE(kx::isExpanded(box));
    closeList(box);

    // A partial name is refused: the box keeps the focus and nothing is written.
    control<RWExpandingTextField>(u"edtTitle"_s).setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.hasFocus(); }, 5000));
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    // Cleared, the box writes no responsible.
    box.lineEdit()->selectAll();
    pressKey(Qt::Key_Backspace);
    closeList(box);
    control<RWExpandingTextField>(u"edtTitle"_s).setFocus(Qt::TabFocusReason);
    nextEvent();
    EXPECT_FALSE(entry->responsible());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryResponsible"_s));

    // A whole name typed is taken, though none of the names' parts holds all of it.
    focus(box);
    typeIntoFocusedField(matching.value(0));
    EXPECT_EQ(box.model()->rowCount(), 0);
    closeList(box);
    pressKey(Qt::Key_Tab);
    nextEvent();
    ASSERT_TRUE(entry->responsible());
    EXPECT_EQ(entry->responsible()->lastName(), u"Ghani"_s);
}

// The responsible list cut a long company in the middle, where neither the rest of the name
// nor the company could be made out; it cuts the item at its end, and screen readers read it
// whole.
TEST_F(InspectorTest, TheResponsibleListCutsALongCompanyAtItsEnd)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry && entry->responsible());
    const auto person = entry->responsible();
    document().changeParticipantValueForKey(
        person, u"Harbour Works and Shipping Company of the Northern Coast and the Islands"_s,
        u"company"_s);
    nextEvent();
    auto& box = control<VLDraggableComboBox>(u"cbResponsible"_s);
    focus(box);
    kx::setExpanded(box, true);
    QAbstractItemView& list = *box.view();
    EXPECT_EQ(list.textElideMode(), Qt::ElideRight);
    const QStringList items = rowTexts(list);
    const qsizetype row = items.indexOf(person->displayNameWithCompany());
    ASSERT_GE(row, 0);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(&list);
    ASSERT_TRUE(table && table->tableInterface());
    QAccessibleInterface* cell = table->tableInterface()->cellAt(int(row), 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), person->displayNameWithCompany());
    closeList(box);
}

TEST_F(InspectorTest, DroppedParticipantBecomesResponsible)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant != entry->responsible())
            other = participant;
    }
    ASSERT_TRUE(other);
    auto& box = control<VLDraggableComboBox>(u"cbResponsible"_s);
    QMimeData data;
    data.setData(VLParticipantsPBoardType, QByteArray::number(other->uid()) + '\n');
    QDragEnterEvent enter(box.rect().center(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&box, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(box.rect().center()), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&box, &drop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->responsible() == other; }, 5000));
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryResponsible"_s));
    EXPECT_EQ(box.currentText(), other->displayNameWithCompany());
}

TEST_F(InspectorTest, WithoutOneEntryTheFieldsAreEmptyAndDisabled)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    struct Case
    {
        QList<qint64> rows;
        QString text;
    };
    const Case cases[] = {{{}, u"NoSelection"_s},
                          {{rowOf(u"Print the badges"_s), rowOf(u"Parking is scarce"_s)},
                           u"MultipleSelection"_s}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        QItemSelectionModel& selection = *perform().entriesTable().selectionModel();
        selection.clearSelection();
        for (const qint64 row : test.rows)
            selection.select(model().index(int(row), 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        nextEvent();
        EXPECT_FALSE(inspector().entry());
        EXPECT_EQ(control<QLabel>(u"infoLabel"_s).text(), performText(test.text));
        EXPECT_FALSE(control<QLabel>(u"infoLabel"_s).isHidden());
        EXPECT_TRUE(control(u"scrollView"_s).isHidden());
        const auto& title = control<RWExpandingTextField>(u"edtTitle"_s);
        EXPECT_FALSE(title.isEnabled());
        EXPECT_TRUE(title.toPlainText().isEmpty());
        const auto& box = control<VLDraggableComboBox>(u"cbResponsible"_s);
        EXPECT_FALSE(box.isEnabled());
        EXPECT_TRUE(box.currentText().isEmpty());
        for (const QString& name : {u"pbType"_s, u"pbState"_s, u"pbPriority"_s}) {
            EXPECT_FALSE(control<QComboBox>(name).isEnabled()) << name.toStdString();
            EXPECT_EQ(control<QComboBox>(name).currentIndex(), -1) << name.toStdString();
        }
        EXPECT_FALSE(control<KXDatePicker>(u"dpDueDate"_s).objectValue().isValid());
        EXPECT_TRUE(control<QLabel>(u"lblCreatedDate"_s).text().isEmpty());
    }
}

// The middle priority was "Normal" here and "Medium" in the filter editor, the change log and
// the exported lists.
TEST_F(InspectorTest, PriorityPopUpAndEntriesMenuUseTheRecordsPriorityWords)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    const auto& popUp = control<QComboBox>(u"pbPriority"_s);
    QAction* submenuItem = menuItem(perform().entriesMenu(), performText(u"EntryPriority"_s));
    ASSERT_TRUE(submenuItem && submenuItem->menu());
    const QList<QAction*> menuItems = submenuItem->menu()->actions();
    for (const int priority : {VLMeetingEntry::Low, VLMeetingEntry::Medium, VLMeetingEntry::High}) {
        VLMeetingEntry probe;
        probe.setPriority(priority);
        SCOPED_TRACE(probe.priorityString().toStdString());
        EXPECT_EQ(popUp.itemText(priority), probe.localizedPriorityString());
        EXPECT_EQ(menuItems.at(priority)->text(), probe.localizedPriorityString());
    }
}

// At the default window size a due date of 15 Dec 2026 read "5 Dec 2026".
TEST_F(InspectorTest, DateFieldsShowTheirWholeValueAtTheWindowsMinimumSize)
{
    ASSERT_TRUE(open(u"Print the badges"_s));
    QWidget& shown = window.window();
    shown.resize(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == shown.minimumSize(); }));
    nextEvent();
    for (const QString& name : {u"dpStartDate"_s, u"dpDueDate"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto& field = control<KXDatePicker>(name);
        field.setObjectValue(QDateTime(QDate(2026, 12, 15), QTime(15, 0), QTimeZone::utc()));
        EXPECT_GE(lineEditTextRoom(field), field.fontMetrics().horizontalAdvance(field.text()))
            << field.text().toStdString();
        // The inspector scrolls up and down only: the field stands within its width.
        const QWidget& viewport = *control<QScrollArea>(u"scrollView"_s).viewport();
        const int left = field.mapTo(&viewport, QPoint()).x();
        EXPECT_TRUE(left >= 0 && left + field.width() <= viewport.width())
            << "the field stands at " << left << " to " << left + field.width()
            << " in a viewport " << viewport.width() << " wide";
    }
}

// In a narrow inspector the last change read "…, Start Dat"; after the log was cleared it still
// named the change that was gone.
TEST_F(InspectorTest, LastChangeShowsWholeAndGoesWhenTheLogIsCleared)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    QWidget& shown = window.window();
    shown.resize(1, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == shown.minimumSize(); }));
    document().changeMeetingEntryValueForKey(
        entry, QDateTime(QDate(2026, 12, 15), QTime(15, 0), QTimeZone::utc()), u"startDate"_s);
    nextEvent();

    auto& lastChange = control<QLabel>(u"lblLastChangeLogEntries"_s);
    ASSERT_TRUE(lastChange.text().contains(entry->changeLog().last()->localizedAction()));
    const QRect room = lastChange.contentsRect();
    const QRect needed = lastChange.fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                               Qt::TextWordWrap, lastChange.text());
    EXPECT_LE(needed.width(), room.width()) << lastChange.text().toStdString();
    EXPECT_LE(needed.height(), room.height()) << lastChange.text().toStdString();
    // Within its section, which grows to hold its lines.
    const QWidget& section = *lastChange.parentWidget()->parentWidget();
    EXPECT_LE(lastChange.mapTo(&section, QPoint(0, lastChange.height())).y(), section.height());

    vlentrychangelog::clearChangeLog(document(), entry);
    nextEvent();
    EXPECT_TRUE(lastChange.text().isEmpty()) << lastChange.text().toStdString();
}

TEST_F(InspectorTest, ChangeLogButtonOpensTheShownEntrysLog)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    auto& button = control<QToolButton>(u"btnShowLog"_s);
    ASSERT_FALSE(VLEntryLogViewerController::windowForEntry(entry.get()));
    button.click();
    VLEntryLogViewerController* shown = VLEntryLogViewerController::windowForEntry(entry.get());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->entry(), entry);
    EXPECT_TRUE(shown->isVisible());
    shown->close();

    perform().entriesTable().selectionModel()->clearSelection();
    nextEvent();
    EXPECT_FALSE(button.isEnabled());
}

TEST_F(InspectorTest, UndoOpensAndClosesTheSectionsAsTheyWereAtOnce)
{
    const auto entry = open(u"Print the badges"_s);
    ASSERT_TRUE(entry);
    const QList<bool> before{true, false, true, false, true};
    setSectionStates(inspector(), before);
    auto& priority = control<QComboBox>(u"pbPriority"_s);
    const int other = (entry->priority() + 1) % priority.count();
    priority.setCurrentIndex(other);
    emit priority.activated(other);
    nextEvent();
    ASSERT_EQ(entry->priority(), other);
    setSectionStates(inspector(), {false, true, false, true, false});

    undoManager().undo();
    EXPECT_FALSE(inspector().inAnimation());
    EXPECT_EQ(sectionStates(inspector()), before);
    const QVariantMap state = perform().viewState();
    EXPECT_EQ(state.value(u"VLPerformInspectorSectionDescriptionExpanded"_s), QVariant(false));
    EXPECT_EQ(state.value(u"VLPerformInspectorSectionAttachmentsExpanded"_s), QVariant(true));
}

// Saved and opened again, the project shows the sections as they were, whether the Perform
// workspace was shown at the save or appears later.
TEST_F(InspectorTest, ReopenedProjectShowsTheSectionsAsSaved)
{
    struct Case
    {
        int shownTab;
        QList<bool> states;
    };
    const Case cases[] = {{1, {false, true, true, false, false}},
                          {performTab, {true, false, false, true, false}}};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const Case& test : cases) {
        SCOPED_TRACE(test.shownTab);
        window.showWorkspace(performTab);
        setSectionStates(inspector(), test.states);
        window.showWorkspace(test.shownTab);
        const QString copy = folder.filePath(u"Copy%1.velmora"_s.arg(test.shownTab));
        KXError error;
        ASSERT_TRUE(document().saveCopy(copy, &error)) << error.localizedDescription().toStdString();

        window.delegate().openFiles({copy});
        const QList<DocumentBase*> documents = window.delegate().session().documents().documents();
        auto* reopened = qobject_cast<VLDocument*>(documents.back());
        ASSERT_TRUE(reopened && reopened != &document() && reopened->controller());
        auto& controller = static_cast<VLDocumentWindowController&>(*reopened->controller());
        controller.showTabWithIndex(performTab);
        auto& perform = dynamic_cast<VLPerformController&>(controller.workspace(performTab));
        EXPECT_EQ(sectionStates(perform.inspectorController()), test.states);
    }

    // A configuration loaded anew applies its flags to the shown workspace.
    window.showWorkspace(performTab);
    VLViewConfigPerform& config = window.project().displayConfig().configPerform();
    config.setInspectorSectionTitleExpanded(false);
    config.setInspectorSectionLinksExpanded(false);
    window.project().displayConfig().setCurrentViewIndex(performTab);
    window.controller().displayConfigDidChange();
    EXPECT_FALSE(inspector().inAnimation());
    EXPECT_EQ(sectionStates(inspector()), (QList<bool>{false, false, false, false, false}));
}

// A restored or configured width below the inspector pane's minimum would cut its dates and
// names; the pane keeps to the widths a drag can give it.
TEST_F(InspectorTest, InspectorPaneKeepsToItsDragLimitsWhenRestored)
{
    struct Case
    {
        double restored;
        float shown;
    };
    const auto paneWidth = [this] {
        return perform().viewState().value(VLPerformController::rightContainerWidthKey).toFloat();
    };
    // The least width is 300 or what the fields need to show their values whole, if more.
    const float least = std::max(300, inspector().minimumWidth());
    for (const Case test : {Case{120, least}, Case{250, least}, Case{480, std::max(480.0F, least)},
                            Case{900, 500}}) {
        SCOPED_TRACE(test.restored);
        perform().setViewState({{VLPerformController::rightContainerWidthKey, test.restored}});
        EXPECT_EQ(paneWidth(), test.shown) << "from a view state";
        window.project().displayConfig().configPerform().setRightPanelWidth(qint64(test.restored));
        perform().setViewState({});
        EXPECT_EQ(paneWidth(), test.shown) << "from the configuration";
    }
}

// A note of words, some 20,000 letters long: thousands of pixels at any inspector's width.
QString longNote()
{
    QString note;
    while (note.size() < 20000)
        note += u"Badges for the crew, the guests and the press, each with a lanyard. "_s;
    return note;
}

// A note of 200,000 letters grew the description to 70,000 pixels, which pushed the entry's
// type, state and meetings tens of thousands of pixels down.
TEST_F(InspectorTest, ALongNoteScrollsWithinADescriptionAsHighAsTheInspectorsRoom)
{
    const auto noted = open(u"Print the badges"_s);
    ASSERT_TRUE(noted);
    document().changeMeetingEntryValueForKey(noted, longNote(), u"notes"_s);
    nextEvent();
    auto& scroll = control<QScrollArea>(u"scrollView"_s);
    auto& description = control<RWExpandingTextField>(u"edtDescription"_s);
    ASSERT_EQ(description.toPlainText(), noted->notes());
    const int room = scroll.viewport()->height();
    EXPECT_TRUE(QTest::qWaitFor([&] { return description.height() <= room; }, 2000))
        << description.height() << " in " << room;
    // The rest of the note is a scroll within the description away.
    EXPECT_GT(description.verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(description.verticalScrollBar()->isVisible());
    // The type stands right below it.
    const int typeTop = control<QComboBox>(u"pbType"_s).mapTo(scroll.widget(), QPoint()).y();
    EXPECT_LT(typeTop, 2 * room);
    // While the note is edited too.
    focus(description);
    QTest::keyClicks(&description, u"More"_s);
    nextEvent();
    EXPECT_LE(description.height(), room);
}

// The description filled the inspector (623 of 632 pixels), so that the pane and the field
// scrolled one inside the other and the entry's type stood below what the pane showed.
TEST_F(InspectorTest, ALongNoteLeavesTheFieldsBelowTheDescriptionInView)
{
    const auto noted = open(u"Print the badges"_s);
    ASSERT_TRUE(noted);
    document().changeMeetingEntryValueForKey(noted, longNote(), u"notes"_s);
    nextEvent();
    QWidget& shown = window.window();
    auto& scroll = control<QScrollArea>(u"scrollView"_s);
    auto& description = control<RWExpandingTextField>(u"edtDescription"_s);
    for (const QSize& size : {shown.minimumSizeHint(), QSize(1400, 900)}) {
        SCOPED_TRACE(size.height());
        shown.resize(size);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return shown.size() == size.expandedTo(shown.minimumSize()); }));
        nextEvent();
        const int room = scroll.viewport()->height();
        EXPECT_TRUE(QTest::qWaitFor([&] { return description.height() <= room / 2; }, 2000))
            << description.height() << " in " << room;
        EXPECT_EQ(scroll.verticalScrollBar()->value(), 0);
        // The type and the state show below the description, the pane unscrolled.
        for (const char* below : {"pbType", "pbState"}) {
            const QWidget& control = this->control(QString::fromLatin1(below));
            const int bottom = control.mapTo(scroll.viewport(), QPoint(0, control.height())).y();
            EXPECT_LE(bottom, room) << below;
        }
    }
}

// Typing into one entry's description and back: Undo in the next entry's description, its note
// equal, replayed that typing into it.
TEST_F(InspectorTest, AnEqualNoteOfTheNextEntryUndoesNoneOfThePreviousTyping)
{
    const QString note = u"Same note"_s;
    const auto first = open(u"Print the badges"_s);
    const auto second = open(u"Parking is scarce"_s);
    ASSERT_TRUE(first && second);
    for (const auto& entry : {first, second})
        document().changeMeetingEntryValueForKey(entry, note, u"notes"_s);
    nextEvent();
    ASSERT_EQ(open(u"Print the badges"_s), first);
    auto& description = control<RWExpandingTextField>(u"edtDescription"_s);
    focus(description);
    description.moveCursor(QTextCursor::End);
    typeIntoFocusedField(u" more"_s);
    for (int typed = 0; typed < 5; ++typed)
        pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Tab);
    nextEvent();
    ASSERT_EQ(first->notes(), note);
    const qsizetype steps = undoManager().numberOfUndoActions();

    ASSERT_EQ(open(u"Parking is scarce"_s), second);
    ASSERT_EQ(description.toPlainText(), note);
    EXPECT_FALSE(description.document()->isUndoAvailable());
    EXPECT_FALSE(description.document()->isRedoAvailable());
    // With nothing typed into the field, Undo and Redo there go to the document's last step.
    focus(description);
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        pressKey(Qt::Key_Z, modifiers);
        nextEvent();
        EXPECT_EQ(description.toPlainText(), second->notes());
        EXPECT_FALSE(description.toPlainText().contains(u"more"_s));
    }
    EXPECT_EQ(second->notes(), note);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    // Its own typing it undoes.
    focus(description);
    description.moveCursor(QTextCursor::End);
    typeIntoFocusedField(u"!"_s);
    pressKey(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(description.toPlainText(), note);
}

// The inspector's scroll position carried over to the next entry chosen, and ticking a meeting
// link made it jump by thousands of pixels.
TEST_F(InspectorTest, EachEntryOpensAtItsTopAndItsOwnChangesLeaveItWhereItWas)
{
    QWidget& shown = window.window();
    shown.resize(shown.width(), 600);
    const auto noted = open(u"Print the badges"_s);
    ASSERT_TRUE(noted);
    document().changeMeetingEntryValueForKey(noted, longNote(), u"notes"_s);
    nextEvent();
    QScrollBar& inspectorScroll = *control<QScrollArea>(u"scrollView"_s).verticalScrollBar();
    QScrollBar& noteScroll =
        *control<RWExpandingTextField>(u"edtDescription"_s).verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inspectorScroll.maximum() > 100; }, 2000));
    ASSERT_GT(noteScroll.maximum(), 100);
    inspectorScroll.setValue(inspectorScroll.maximum());
    noteScroll.setValue(noteScroll.maximum() / 2);
    const int inspectorAt = inspectorScroll.value();
    const int noteAt = noteScroll.value();

    // A meeting ticked, then unticked: its row moves among the linked ones and back.
    QAbstractItemModel& links = *control<QTableView>(u"tableViewMeetingLinks"_s).model();
    const auto rowOf = [&links](const QString& name) {
        for (int row = 0; row < links.rowCount(); ++row) {
            const QModelIndex cell = links.index(row, 0);
            if (cell.flags() & Qt::ItemIsUserCheckable && cell.data().toString() == name)
                return row;
        }
        return -1;
    };
    const QString name = meeting(SampleProject::plannedMeeting)->displayName();
    for (const Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        const qsizetype linked = noted->meetingUids().size();
        ASSERT_GE(rowOf(name), 0);
        ASSERT_TRUE(links.setData(links.index(rowOf(name), 0), state, Qt::CheckStateRole));
        nextEvent();
        ASSERT_NE(noted->meetingUids().size(), linked);
        EXPECT_EQ(inspectorScroll.value(), inspectorAt);
        EXPECT_EQ(noteScroll.value(), noteAt);
    }

    // Another entry opens at its top, and so does the first again.
    for (const QString& title : {u"Parking is scarce"_s, u"Print the badges"_s}) {
        SCOPED_TRACE(title.toStdString());
        ASSERT_TRUE(open(title));
        EXPECT_EQ(inspectorScroll.value(), 0);
        EXPECT_EQ(noteScroll.value(), 0);
    }
}

} // namespace
