/*
 * Checks what the entries table does with drags, both those that come over it and those that start
 * in it. Drag events are built by hand and sent to the table's viewport, and the outcome is read
 * from the event's acceptance, the entry, the undo history and the highlighted row. For
 * participants, agenda items and entries the mime data names just the type or the uids; the
 * records themselves travel in the document's list of dragged items, which a test has to fill
 * before it sends the drag. Files travel as URLs in the mime data, and their copying is checked
 * apart from the drop itself.
 */
#include "model/filesystem.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlparticipant.h"
#include "model/vlpredicate.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/handedfile.h"
#include "tests/support/heldcopy.h"
#include "tests/support/mousedrag.h"
#include "tests/support/recorders.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/filtercounts.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/common/draggedfilesmimedata.h"
#include "workspaces/perform/vlentriesdraganddrop.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

using vlentriesdrop::Action;

// Puts the drag helpers on top of the perform workspace's fixture, so that a test names a row or a
// point and gets back whether the table accepted the event.
class EntriesDragAndDropTest : public PerformCommandsTest
{
protected:
    VLPerformEntriesTable& table() const
    {
        // The cast is unchecked: it holds as long as the perform workspace makes its entries table
        // as a VLPerformEntriesTable.
        return static_cast<VLPerformEntriesTable&>(perform().entriesTable());
    }
    // Hands out the document's own list by reference, so a test can set it before a drag and see
    // whether the table emptied it after one.
    QList<std::shared_ptr<VLDataObject>>& dragged() const
    {
        return document().currentDraggedItems();
    }
    // The bytes are the same for each type, since a test that wants a record found puts it in
    // dragged() as well.
    static std::unique_ptr<QMimeData> mimeOfType(const QString& type)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, "0");
        return data;
    }
    // Sends the drag over the point (or drops it there); answers whether the table took it.
    bool sendDrag(QEvent::Type type, const QPoint& point, const QMimeData& data) const
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // A drag enters the table before it moves or drops there.
        QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        // A scroll area gets its drag events through its viewport, and the points from
        // visualRect() are in the viewport's coordinates too.
        QApplication::sendEvent(table().viewport(), &enter);
        if (type == QEvent::DragMove) {
            QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
            // Starts as refused, so an accepted event can only mean that the table took it.
            move.ignore();
            QApplication::sendEvent(table().viewport(), &move);
            return move.isAccepted();
        }
        // A drop follows the enter event directly, with no move in between, so the table has to
        // judge the drop's point afresh rather than rely on an earlier move.
        QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        drop.ignore();
        QApplication::sendEvent(table().viewport(), &drop);
        return drop.isAccepted();
    }
    QPoint centerOfRow(int row) const { return table().visualRect(model().index(row)).center(); }
};

// Asks actionForDrop() directly, without events or a row, so each case depends on just the mime
// data, the entry and the dragged records.
TEST_F(EntriesDragAndDropTest, DropsAreCheckedInTypeOrderAgainstTheEntry)
{
    // Linked to the kick-off with its second agenda item; a responsible.
    const auto hall = entry(u"Book the conference hall"_s);
    const auto kickoff = meeting(SampleProject::minutedMeeting);
    const auto review = meeting(SampleProject::invitedMeeting);
    ASSERT_TRUE(kickoff && review && hall->responsible());
    // The cases rest on this: item 1 is the entry's own and must be refused, while item 0 of the
    // same meeting is a change and must be taken.
    ASSERT_EQ(hall->meetingLinkWithMeeting(kickoff.get())->agendaItem(),
              kickoff->agendaItems().value(1).get());
    // Ends as the last participant who is not the responsible. Were there none it would stay null,
    // and the "another participant" case would fail, having no record to offer.
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant != hall->responsible())
            other = participant;
    }
    // The folder exists but a.txt and b.txt are not created, so the "one file" case also shows
    // that the action is chosen without the file being there.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QUrl one = QUrl::fromLocalFile(files.filePath(u"a.txt"_s));
    const QUrl two = QUrl::fromLocalFile(files.filePath(u"b.txt"_s));

    struct Case
    {
        const char* name;
        QStringList types;
        QList<QUrl> urls;
        // Null stands for a drag that brings a type but no record of this document, as one from
        // another program does.
        std::shared_ptr<VLDataObject> draggedRecord;
        Action action;
    };
    // The order of the types matters in the second case: the participant alone would give
    // SetResponsible, but the meeting type ahead of it makes the answer Refuse. A type is also not
    // enough by itself, as a participant type that comes with an agenda item is refused. With
    // files the number counts: one file or folder is taken, two are not.
    const Case cases[] = {
        {"a meeting", {VLMeetingPBoardType}, {}, nullptr, Action::Refuse},
        {"a meeting before a participant",
         {VLMeetingPBoardType, VLParticipantsPBoardType},
         {},
         other,
         Action::Refuse},
        {"another agenda item of a linked meeting",
         {VLMeetingAgendaBoardType},
         {},
         kickoff->agendaItems().value(0),
         Action::SetAgendaItem},
        {"the entry's own agenda item",
         {VLMeetingAgendaBoardType},
         {},
         kickoff->agendaItems().value(1),
         Action::Refuse},
        {"an agenda item of an unlinked meeting",
         {VLMeetingAgendaBoardType},
         {},
         review->agendaItems().value(0),
         Action::Refuse},
        {"an agenda item type from another program",
         {VLMeetingAgendaBoardType},
         {},
         nullptr,
         Action::Refuse},
        {"another participant", {VLParticipantsPBoardType}, {}, other, Action::SetResponsible},
        {"the responsible", {VLParticipantsPBoardType}, {}, hall->responsible(), Action::Refuse},
        {"a participant type from another program",
         {VLParticipantsPBoardType},
         {},
         nullptr,
         Action::Refuse},
        {"a participant type carrying an agenda item",
         {VLParticipantsPBoardType},
         {},
         kickoff->agendaItems().value(0),
         Action::Refuse},
        {"one file", {}, {one}, nullptr, Action::AddAttachments},
        {"one folder", {}, {QUrl::fromLocalFile(files.path())}, nullptr, Action::AddAttachments},
        {"two files", {}, {one, two}, nullptr, Action::Refuse},
        {"a web address", {}, {QUrl(u"https://example.org/a.txt"_s)}, nullptr, Action::Refuse},
        {"text", {u"text/plain"_s}, {}, nullptr, Action::Refuse},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QMimeData data;
        for (const QString& type : test.types)
            data.setData(type, "0");
        if (!test.urls.isEmpty())
            data.setUrls(test.urls);
        QList<std::shared_ptr<VLDataObject>> records;
        // A missing record leaves the list empty instead of putting a null pointer in it.
        if (test.draggedRecord)
            records << test.draggedRecord;
        EXPECT_EQ(vlentriesdrop::actionForDrop(data, *hall, records), test.action);
    }
}

// The source path does not exist, so the copy is bound to fail. Passing over the row must still be
// accepted without an error, and the failure may show up only once the file is dropped.
TEST_F(EntriesDragAndDropTest, AFileDraggedOutOfThisApplicationPassesOverWithoutWaitingForItsCopy)
{
    PresentedErrorRecorder errors;
    const auto target = model().entryAt(0);
    const qsizetype attached = target->attachments().size();
    // A copy that fails: only a look at the files could know it.
    DraggedFilesMimeData data(FileSystem::makePrivateTemporaryFolder(),
                              {{u"/no/such/folder/Minutes.pdf"_s, u"Minutes.pdf"_s}});

    // Accepted although the file cannot be copied, because the move is answered before anything is
    // known of the copy.
    EXPECT_TRUE(sendDrag(QEvent::DragMove, centerOfRow(0), data));
    EXPECT_TRUE(errors.errors().isEmpty()) << "the copy was waited for while passing over";

    // The answer is not checked here, since what matters is that the user is told and the entry
    // stays as it was.
    sendDrag(QEvent::Drop, centerOfRow(0), data);
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_TRUE(alert) << "the drop does not tell that the file was left out";
    // The file's name may stand in either text of the alert, so the test does not depend on how
    // the message is divided.
    EXPECT_TRUE(alert->informativeText().contains(u"Minutes.pdf"_s) ||
                alert->text().contains(u"Minutes.pdf"_s));
    alert->accept();
    EXPECT_EQ(target->attachments().size(), attached);
}

// The drop takes the dragged file itself: it neither waits for the copy the drag makes for
// other programs nor copies on the window's thread, and the attachment's file is a copy of its
// own under the name the drag gave it.
TEST_F(EntriesDragAndDropTest, AFileDroppedOnAnEntryIsCopiedOnceOffTheWindowsThread)
{
    // Declared before the mime data that uses its copy function, so it is destroyed after it.
    HeldCopy held;
    const auto target = model().entryAt(0);
    const qsizetype attached = target->attachments().size();
    QTemporaryDir files;
    // The name on disk differs from the name the drag gives, so the title checked below tells
    // which of the two was used.
    const QString source = files.filePath(u"Attachment7.pdf"_s);
    ASSERT_TRUE(writeFile(source, "minutes"));
    DraggedFilesMimeData data(FileSystem::makePrivateTemporaryFolder(),
                              {{source, u"Minutes.pdf"_s}}, HeldCopy::copy);

    ASSERT_TRUE(sendDrag(QEvent::Drop, centerOfRow(0), data));
    EXPECT_FALSE(HeldCopy::finished()) << "the drop waited for the drag's copy";
    // Read before the event loop runs again: an attachment already there would mean that the
    // copying was done inside the drop event.
    EXPECT_EQ(target->attachments().size(), attached) << "copied on the window's thread";

    // Runs the event loop until the attachment arrives. The assertion also protects last() below,
    // which needs a list that is not empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return target->attachments().size() == attached + 1; }));
    const auto attachment = target->attachments().last();
    EXPECT_EQ(attachment->title(), u"Minutes.pdf"_s);
    expectFileOfItsOwn(attachment->filePath(), source);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoAddEntryAttachment"_s));
    // Hidden names are listed as well, because a name that begins with a dot would otherwise be
    // left out and a staging leftover would go unnoticed.
    const QStringList left = QDir(window.project().attachmentsFolder())
                                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.filter(u".staging"_s).isEmpty()) << left.join(u", "_s).toStdString();
}

TEST_F(EntriesDragAndDropTest, OnlyEntryRowsTakeADrop)
{
    // Grouping puts a header at row 0 and moves the first entry to row 1, which gives the test a
    // row that is not an entry.
    perform().setEntriesGroupByDate(true);
    listAll();
    ASSERT_TRUE(model().isGroupRow(0));
    const auto target = model().entryAt(1);
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant != target->responsible())
            other = participant;
    }
    dragged() = {other};
    const auto data = mimeOfType(VLParticipantsPBoardType);
    const QRect entryRow = table().visualRect(model().index(1));

    // The accepted move comes first, so that the refusals after it are due to the place and not to
    // the data.
    EXPECT_TRUE(sendDrag(QEvent::DragMove, entryRow.center(), *data));
    EXPECT_FALSE(sendDrag(QEvent::DragMove, centerOfRow(0), *data)) << "a header";
    // The top edge of a row counts as the gap between two rows, even though the point lies within
    // the row's rectangle.
    EXPECT_FALSE(sendDrag(QEvent::DragMove, QPoint(entryRow.center().x(), entryRow.top()), *data))
        << "between two rows";
    EXPECT_FALSE(sendDrag(QEvent::Drop, centerOfRow(0), *data));
    EXPECT_NE(target->responsible(), other);

    // A drag that a widget of another window started.
    QWidget otherWindow;
    EXPECT_TRUE(VLPerformEntriesTable::comesFromAnotherWindow(&otherWindow, table()));
    EXPECT_FALSE(VLPerformEntriesTable::comesFromAnotherWindow(&table(), table()));
    // A null source is what Qt reports for a drag from another application, and that must not be
    // mistaken for one from another window of this one.
    EXPECT_FALSE(VLPerformEntriesTable::comesFromAnotherWindow(nullptr, table()));
}

// Follows the highlight through the ways it can end: moving to a gap, leaving the table and
// dropping.
TEST_F(EntriesDragAndDropTest, TheRowADropWouldTakeIsHighlightedWhileTheDragIsOverIt)
{
    const auto target = model().entryAt(1);
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant != target->responsible())
            other = participant;
    }
    dragged() = {other};
    const auto data = mimeOfType(VLParticipantsPBoardType);
    // A row of -1 means that no row is highlighted.
    EXPECT_EQ(table().dropHighlightRow(), -1);
    ASSERT_TRUE(sendDrag(QEvent::DragMove, centerOfRow(1), *data));
    EXPECT_EQ(table().dropHighlightRow(), 1);
    const QRect row = table().visualRect(model().index(1));
    sendDrag(QEvent::DragMove, QPoint(row.center().x(), row.top()), *data);
    EXPECT_EQ(table().dropHighlightRow(), -1) << "between two rows";

    ASSERT_TRUE(sendDrag(QEvent::DragMove, centerOfRow(1), *data));
    QDragLeaveEvent leave;
    QApplication::sendEvent(table().viewport(), &leave);
    EXPECT_EQ(table().dropHighlightRow(), -1) << "the drag left";
    // The leave event has cleared the highlight, so it is set again; otherwise the check after the
    // drop would hold without the drop doing anything.
    ASSERT_TRUE(sendDrag(QEvent::DragMove, centerOfRow(1), *data));
    EXPECT_TRUE(sendDrag(QEvent::Drop, centerOfRow(1), *data));
    EXPECT_EQ(table().dropHighlightRow(), -1) << "dropped";
}

// One drop must add exactly one undo step, so that a single undo brings back the former
// responsible.
TEST_F(EntriesDragAndDropTest, DroppedParticipantBecomesResponsibleInOneStep)
{
    const int row = 0;
    const auto target = model().entryAt(row);
    const auto before = target->responsible();
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        if (participant != before)
            other = participant;
    }
    dragged() = {other};
    const qsizetype steps = undoManager().numberOfUndoActions();
    // The temporary mime data lives until the end of this statement, which is long enough because
    // sendEvent() delivers the events before it returns.
    EXPECT_TRUE(sendDrag(QEvent::Drop, centerOfRow(row), *mimeOfType(VLParticipantsPBoardType)));
    dragged().clear();
    nextEvent();
    EXPECT_EQ(target->responsible(), other);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoChangeEntryResponsible"_s));
    undoManager().undo();
    EXPECT_EQ(target->responsible(), before);
}

TEST_F(EntriesDragAndDropTest, ADroppedParticipantIsCountedInTheLists)
{
    const auto hall = entry(u"Book the conference hall"_s);
    std::shared_ptr<VLParticipant> other;
    for (const auto& [uid, participant] : window.project().participants()) {
        // The person chosen is not yet responsible for this entry, so the entry is outside the
        // filter made below and the drop must raise its count by exactly one.
        if (participant != hall->responsible())
            other = participant;
    }
    auto theirs = std::make_shared<VLMeetingEntryFilter>(&window.project(), QString());
    theirs->setIsCustomFilter(true);
    theirs->setTitle(u"Theirs"_s);
    theirs->setPredicate(
        *VLPredicate::fromFormat(u"responsibleUid = %@"_s, {QVariant::fromValue(other->uid())}));
    document().addEntryFilter(theirs);
    nextEvent();
    const VLFiltersListModel& lists = perform().filtersModel();
    // Looks the filter's row up on each call and first checks that the counts are shown, so no
    // count is read from a row number kept from before the drop.
    const auto countOfTheirs = [&] {
        EXPECT_TRUE(filterCountsShown(lists));
        return lists.rows().at(perform().rowIndexOfFilter(theirs.get())).itemCount;
    };
    const quint64 before = countOfTheirs();

    dragged() = {other};
    ASSERT_TRUE(sendDrag(QEvent::Drop, centerOfRow(int(rowOf(hall->title()))),
                         *mimeOfType(VLParticipantsPBoardType)));
    dragged().clear();
    nextEvent();
    EXPECT_EQ(countOfTheirs(), before + 1);
}

TEST_F(EntriesDragAndDropTest, DraggedEntriesAreHeldInRowOrderWhileTheDragLasts)
{
    table().selectionModel()->clearSelection();
    // Selected in the order 2, 0, 1, so a drag that kept the order of selection would differ from
    // the row order 0, 1, 2 expected below.
    for (const int row : {2, 0, 1})
        table().selectionModel()->select(model().index(row),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList lines;
    QList<std::shared_ptr<VLDataObject>> held;
    // The runner is handed the drag when the table would run it. Mime data and dragged items are
    // copied inside it, because the list is empty again once the drag is over.
    table().setDragRunner([&](QDrag& drag) {
        lines = QString::fromUtf8(drag.mimeData()->data(VLEntryPBoardType)).split(u'\n');
        held = dragged();
    });

    // Pressed on a selected row and moved beyond the drag distance.
    dragWithMouse(*table().viewport(), centerOfRow(1), QPoint(0, 40));
    // The runner refers to local variables of this test, so it is taken away before they go out of
    // scope.
    table().setDragRunner({});

    // Stops here on a wrong size, as the loop below reads held[0] to held[2].
    ASSERT_EQ(held.size(), 3);
    QStringList uids;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(held[row], model().entryAt(row));
        uids << QString::number(model().entryAt(row)->uid());
    }
    // The mime text holds one uid a line in row order. A line break after the last uid would split
    // into a fourth, empty item and fail here.
    EXPECT_EQ(lines, uids);
    EXPECT_TRUE(dragged().isEmpty()) << "emptied whatever became of the drag";
}

} // namespace
