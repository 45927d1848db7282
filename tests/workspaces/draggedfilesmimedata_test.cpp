/*
 * Checks the data object of a file drag: it makes its copies when a target asks for the files,
 * hands over all of them or none, and removes them once no drop can still need them. The tests
 * play the target by calling urls() or data(), and the end of the drag by calling dragEnded() or
 * destroying the object. What stays on disk then depends on whether a target asked, how the drag
 * ended and whether the next drag's object has been made. Failures are presented from the event
 * loop, so it has to turn before one shows in the recorder.
 */
#include "workspaces/common/draggedfilesmimedata.h"

#include "model/filesystem.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/handedfile.h"
#include "tests/support/heldcopy.h"
#include "tests/support/recorders.h"
#include "tests/support/testfiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString uriList = u"text/uri-list"_s;

class DraggedFilesMimeDataTest : public ::testing::Test
{
protected:
    QString source(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_sources.filePath(name);
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }

    // The progress dialog of a wait, once it shows.
    static QProgressDialog* waitForProgress()
    {
        QProgressDialog* shown = nullptr;
        const bool showed = QTest::qWaitFor([&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(window);
                if (progress && progress->isVisible())
                    shown = progress;
            }
            return shown != nullptr;
        });
        return showed ? shown : nullptr;
    }

    const QString folder = FileSystem::makePrivateTemporaryFolder();
    PresentedErrorRecorder errors;

private:
    QTemporaryDir m_sources;
};

} // namespace

TEST_F(DraggedFilesMimeDataTest, TheDropGetsCopiesOfTheirOwnUnderNamesOfTheirOwn)
{
    const QString first = source(u"first.txt"_s, "first");
    DraggedFilesMimeData data(
        folder, {{first, u"Notes.txt"_s}, {source(u"second.txt"_s, "second"), u"Notes.txt"_s}});
    EXPECT_TRUE(data.hasUrls());

    const QList<QUrl> urls = data.urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[0].toLocalFile(), folder + u"/Notes.txt"_s);
    // Both files ask for Notes.txt; the first gets it and the second gets a 2 before the
    // extension, so neither overwrites the other.
    EXPECT_EQ(urls[1].toLocalFile(), folder + u"/Notes 2.txt"_s);
    EXPECT_EQ(fileContents(urls[1].toLocalFile()), "second");
    expectFileOfItsOwn(urls[0].toLocalFile(), first);
    // Another program asks for the list as text.
    const QByteArray list = urls[0].toEncoded() + "\r\n" + urls[1].toEncoded() + "\r\n";
    // CRLF ends the last line of the list too, and the space in the second name travels encoded,
    // as Notes%202.txt.
    EXPECT_EQ(data.data(uriList), list);
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(DraggedFilesMimeDataTest, AFailedCopyFailsTheDropAndSaysWhyOnce)
{
    const QString missing = u"/no/such/folder/gone.pdf"_s;
    DraggedFilesMimeData data(
        folder, {{source(u"kept.txt"_s, "kept"), u"kept.txt"_s}, {missing, u"Attachment7.pdf"_s}});
    data.setData(u"velmora.attachmentsPBoardType"_s, "3|0\n3|1");
    EXPECT_TRUE(data.hasUrls()) << "offered until the target asks";

    // One file of the two could be copied, but a drop gets the whole list or none of it, so
    // kept.txt is held back too.
    EXPECT_TRUE(data.urls().isEmpty());
    EXPECT_TRUE(data.data(uriList).isEmpty());
    EXPECT_EQ(data.data(u"velmora.attachmentsPBoardType"_s), "3|0\n3|1") << "the rest travels";
    EXPECT_TRUE(errors.errors().isEmpty()) << "told once the target's request returned";
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.errors().size(), 1);
    const KXError& told = errors.errors().first();
    EXPECT_EQ(told.domain(), DraggedFilesMimeData::errorDomain);
    EXPECT_EQ(told.code(), int(DraggedFilesMimeData::NotHandedOver));
    // The message names the file as the drop would have seen it; the reason gives the path of the
    // source.
    EXPECT_TRUE(told.localizedDescription().contains(u"Attachment7.pdf"_s));
    EXPECT_TRUE(told.localizedFailureReason().contains(missing));

    // The third request for the files; the failure was presented once and further requests add
    // nothing to the recorder.
    data.urls();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.errors().size(), 1);
}

// A target asking for the files while a large file is still being copied: the window goes on
// answering, and the person may cancel the wait, which hands over nothing.
TEST_F(DraggedFilesMimeDataTest, TheRequestWaitsWithTheWindowAnsweringAndCanBeCancelled)
{
    struct Case
    {
        const char* name;
        bool cancel;
    };
    for (const Case test : {Case{"the copy ends meanwhile", false}, Case{"cancelled", true}}) {
        SCOPED_TRACE(test.name);
        HeldCopy held;
        const QString own = FileSystem::makePrivateTemporaryFolder();
        DraggedFilesMimeData data(own, {{source(u"large.bin"_s, "large"), u"large.bin"_s}},
                                  HeldCopy::copy);
        bool answered = false;
        // What the person does while the drop waits.
        QTimer person;
        person.setSingleShot(true);
        QObject::connect(&person, &QTimer::timeout, [&] {
            answered = true;
            QProgressDialog* progress = waitForProgress();
            ASSERT_TRUE(progress);
            EXPECT_TRUE(progress->isModal());
            if (test.cancel)
                EXPECT_TRUE(clickDialogButton(*progress, u"Cancel"_s));
            else
                HeldCopy::release();
        });
        // A timer of 0 ms fires at the next turn of the event loop, which here is the one urls()
        // runs while it waits, so the code above acts in the middle of that call.
        person.start(0);

        const QList<QUrl> urls = data.urls();
        EXPECT_TRUE(answered) << "the window stood still while the drop waited";
        if (test.cancel) {
            EXPECT_TRUE(urls.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(own)) << "a cancelled drop keeps its copies";
        } else {
            ASSERT_EQ(urls.size(), 1);
            EXPECT_EQ(fileContents(urls[0].toLocalFile()), "large");
        }
        // Turns the loop first, as a failure would be presented late and an immediate look would
        // find the recorder empty either way.
        QCoreApplication::processEvents();
        EXPECT_TRUE(errors.errors().isEmpty()) << "cancelling is no failure";
    }
}

// The copies of a drag stay only where a drop may still read them: another program given
// them by a drop reads them when it likes, and a program handed them may have taken a drop that
// the platform reports as none, so those stay until the next drag begins.
TEST_F(DraggedFilesMimeDataTest, TheCopiesStayOnlyForADropThatWasHandedThem)
{
    struct Case
    {
        const char* name;
        bool asked;
        // Empty when dragEnded() isn't called, so that destroying the object is the end of the
        // drag.
        std::optional<Qt::DropAction> ended;
        bool kept;
        bool keptAfterTheNextDrag;
    };
    const QString dragged = source(u"notes.txt"_s, "notes");
    for (const Case test : {
             Case{"nobody asked", false, std::nullopt, false, false},
             Case{"nothing took the drag", false, Qt::IgnoreAction, false, false},
             Case{"a program asked, the drag ended without a drop", true, Qt::IgnoreAction, true,
                  false},
             Case{"taken by this application, which copies the files itself", false, Qt::CopyAction,
                  false, false},
             Case{"dropped on a program that asked", true, Qt::CopyAction, true, true},
         }) {
        SCOPED_TRACE(test.name);
        const QString own = FileSystem::makePrivateTemporaryFolder();
        {
            DraggedFilesMimeData data(own, {{dragged, u"notes.txt"_s}});
            if (test.asked) {
                ASSERT_EQ(data.urls().size(), 1);
            }
            if (test.ended)
                data.dragEnded(*test.ended);
            // An empty optional equals no action, so the case without an end skips this. After an
            // end without a drop, copies already handed out are handed out again, but a first
            // request comes too late and gets nothing.
            if (test.ended == Qt::IgnoreAction) {
                EXPECT_EQ(data.urls().size(), test.asked ? 1 : 0)
                    << "the copies a target may still read are handed to it again";
            }
        }
        // The data object is gone by now. A program that had asked keeps its copies even after
        // IgnoreAction: that case is true here and false after the next object is made, while a
        // real drop on such a program is true both times.
        EXPECT_EQ(QFileInfo::exists(own + u"/notes.txt"_s), test.kept);
        DraggedFilesMimeData next(FileSystem::makePrivateTemporaryFolder(),
                                  {{dragged, u"notes.txt"_s}});
        EXPECT_EQ(QFileInfo::exists(own), test.keptAfterTheNextDrag);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(errors.errors().isEmpty());
}

// A drag whose data still lives when the next drag begins, as the platform may hold it for a
// late request: the next drag removes its copies and it hands out no more.
TEST_F(DraggedFilesMimeDataTest, TheNextDragRemovesTheCopiesKeptByADragStillAlive)
{
    const QString dragged = source(u"notes.txt"_s, "notes");
    const QString own = FileSystem::makePrivateTemporaryFolder();
    DraggedFilesMimeData data(own, {{dragged, u"notes.txt"_s}});
    ASSERT_EQ(data.urls().size(), 1);
    // A target had asked, so ending without a drop leaves the copies in place, which the check
    // below makes sure of before the next drag removes them.
    data.dragEnded(Qt::IgnoreAction);
    ASSERT_TRUE(QFileInfo::exists(own));

    const DraggedFilesMimeData next(FileSystem::makePrivateTemporaryFolder(),
                                    {{dragged, u"notes.txt"_s}});
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(data.urls().isEmpty()) << "handed out after its copies went";
}
