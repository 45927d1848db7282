#include "app/documentsession.h"
#include "app/shellmessages.h"
#include "document/vldocument.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "tests/support/outsidetext.h"
#include "undo/dvundomanager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class DocumentSessionTest : public ::testing::Test
{
protected:
    DocumentSessionTest()
    {
        kx::setErrorPresenter([this](const KXError& error) { presented << error; });
        QDir(autosaveFolder()).removeRecursively();
    }
    ~DocumentSessionTest() override { kx::setErrorPresenter({}); }

    static QString autosaveFolder()
    {
        return kx::applicationSupportDir() + u'/' + DocumentBase::autosaveFolderName;
    }

    // The autosaved copy of an edited untitled project that a run left without closing it.
    static QString leaveAutosavedProject(const QString& name)
    {
        VLDocument lost;
        lost.undoManager().beginUndoGrouping();
        lost.changeProjectValueForKey(name, u"name"_s);
        lost.undoManager().endUndoGrouping();
        EXPECT_TRUE(lost.autosave(nullptr));
        return lost.autosavedContentsPath();
    }

    VLDocument* onlyDocument() const
    {
        const QList<DocumentBase*> open = session.documents().documents();
        return open.size() == 1 ? qobject_cast<VLDocument*>(open.front()) : nullptr;
    }

    QTemporaryDir folder;
    mutable DocumentSession session;
    QList<KXError> presented;
};

TEST_F(DocumentSessionTest, RecoversAnUntitledProjectThatARunLeftUntilItIsSavedElsewhere)
{
    const QString autosaved = leaveAutosavedProject(u"Recovered project"_s);
    // A save that was cut short leaves a hidden staging folder beside its target.
    const QString staging = QFileInfo(autosaved).absolutePath() + u"/."_s +
                            QFileInfo(autosaved).fileName() + u"-k2Xq9z/package"_s;
    ASSERT_TRUE(QDir().mkpath(staging));

    session.recoverAutosavedDocuments();
    VLDocument* recovered = onlyDocument();
    ASSERT_NE(recovered, nullptr);
    EXPECT_TRUE(recovered->isUntitled());
    EXPECT_TRUE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->project()->name(), u"Recovered project");
    EXPECT_EQ(recovered->autosavedContentsPath(), autosaved);
    EXPECT_TRUE(presented.isEmpty());

    const QString saved = folder.filePath(u"Recovered.velmora"_s);
    ASSERT_TRUE(recovered->saveAs(saved, nullptr));
    EXPECT_FALSE(QFileInfo::exists(autosaved)) << "the leftover goes once saved elsewhere";
    EXPECT_FALSE(recovered->isDocumentEdited());
    EXPECT_EQ(recovered->filePath(), saved);
}

TEST_F(DocumentSessionTest, AnAutosaveThatCannotBeReadStaysAndIsNamed)
{
    leaveAutosavedProject(u"Readable"_s);
    const QString broken = autosaveFolder() + u"/broken.velmora"_s;
    ASSERT_TRUE(QDir().mkpath(broken));

    session.recoverAutosavedDocuments();
    ASSERT_NE(onlyDocument(), nullptr) << "the readable one still comes back";
    EXPECT_EQ(onlyDocument()->project()->name(), u"Readable");
    EXPECT_TRUE(QFileInfo(broken).isDir());
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented[0].domain(), shell::errorDomain);
    EXPECT_EQ(presented[0].code(), shell::NotRecovered);
    EXPECT_TRUE(presented[0].localizedFailureReason().contains(u"broken.velmora"_s));
    EXPECT_TRUE(
        presented[0].localizedDescription().contains(QDir(autosaveFolder()).absolutePath()));
}

TEST_F(DocumentSessionTest, FilesThatCannotBeOpenedAreReportedAndTheOthersStillOpen)
{
    const QString good = folder.filePath(u"Good.velmora"_s);
    {
        VLDocument document;
        ASSERT_TRUE(document.saveAs(good, nullptr));
    }
    QDir(folder.path()).mkdir(u"Plain"_s);
    QDir(folder.path()).mkdir(u"Empty.velmora"_s);
    QFile notes(folder.filePath(u"notes.txt"_s));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));

    session.openFiles({folder.filePath(u"notes.txt"_s), folder.filePath(u"Plain"_s),
                       folder.filePath(u"Empty.velmora"_s), good + u'/'});
    ASSERT_NE(onlyDocument(), nullptr);
    EXPECT_EQ(onlyDocument()->filePath(), good);
    ASSERT_EQ(presented.size(), 3);
    for (const KXError& error : presented) {
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain");
        EXPECT_EQ(error.code(), 2);
    }
    EXPECT_TRUE(presented[0].localizedDescription().contains(u"notes.txt"_s));

    session.openFiles({good});
    EXPECT_EQ(session.documents().documents().size(), 1) << "an open project is not opened again";
}

TEST_F(DocumentSessionTest, NamesWithMarkupShowInTheAlertsAsWrittenAndReadNothing)
{
    FifoTrap trap;
    ASSERT_TRUE(trap.isMade());
    const QString markup = trap.markup();
    struct Case
    {
        const char* name;
        // Makes the file to open and answers its path.
        std::function<QString()> make;
        QString shown;
    };
    const Case cases[] = {
        {"ALinkLeftOutOfAPackage",
         [&] {
             const QString package = folder.filePath(u"Linked.velmora"_s);
             VLDocument document;
             EXPECT_TRUE(document.saveAs(package, nullptr));
             EXPECT_TRUE(QFile::link(folder.path(), package + u'/' + markup));
             return package;
         },
         shell::text(u"PackageLinksLeftOutFormat"_s).arg(markup)},
        {"AFileThatCannotBeOpened",
         [&] {
             QFile file(folder.filePath(markup));
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return file.fileName();
         },
         shell::text(u"DocumentNotOpenedFormat"_s).arg(markup)},
    };
    shell::installErrorAlert();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&shown] {
            if (auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = shownTexts(*alert);
                alert->done(QMessageBox::Ok);
            }
        });
        closer.start(10);
        session.openFiles({c.make()});
        EXPECT_TRUE(shown.contains(c.shown)) << shown.join(u'|').toStdString();
    }
    EXPECT_FALSE(trap.wasRead());
}

} // namespace
