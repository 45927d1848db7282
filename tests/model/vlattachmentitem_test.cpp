/*
 * Checks the life of an attachment's file: it is copied in under a name made from its uid, copied
 * again for another owner or for opening, saved out, and found again after its record was written
 * to XML and read back. The tests work on real files in temporary folders and compare contents as
 * well as paths. A recurring rule is where the file is looked for: in the project's working folder
 * while it counts as changed, otherwise in the package folder. The failure cases check the error
 * code and that existing files keep their contents.
 */
#include "fakeproject.h"

#include "kit/kxerror.h"
#include "kit/privatetemporaryfolder.h"
#include "model/filesystem.h"
#include "model/vlattachmentitem.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds one project, one owner named meeting and a temporary folder that plays the part of the
// user's own files. Sources lie outside the project, so a test can tell the attachment's copy from
// the file it was made from.
class VLAttachmentItemTest : public testing::Test
{
protected:
    // The name may contain folders, which are created first. That lets "a/Notes.txt" and
    // "b/Notes.txt" exist side by side with the same last part.
    QUrl writeSource(const QString& name, const QByteArray& contents)
    {
        const QString path = m_sources.path() + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // An ASSERT can't be used here, since it needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return QUrl::fromLocalFile(path);
    }

    // Draws the next uid from the project, which starts at 101 in these tests. The owner's list
    // gets the attachment only when creation succeeded; otherwise the caller receives null.
    std::shared_ptr<VLAttachmentItem> add(const QString& name, const QByteArray& contents,
                                          FakeAttachmentOwner& owner)
    {
        auto attachment = VLAttachmentItem::create(&owner, project.nextAttachmentId(),
                                                   writeSource(name, contents));
        if (attachment)
            owner.items.append(attachment);
        return attachment;
    }

    FakeProject project;
    // Takes the project's address, so it is declared after the project and destroyed before it.
    FakeAttachmentOwner meeting{&project};
    QTemporaryDir m_sources;
};

} // namespace

TEST_F(VLAttachmentItemTest, CreatingCopiesTheFileUnderItsUid)
{
    project.attachmentsWrapper->addChild(FileWrapper::regularFileWithContents("stale"));
    // Takes up the very name the new attachment will need, as its uid will be 101. The lookup
    // further down expects creation to have removed this child.
    auto stale = FileWrapper::regularFileWithContents("stale");
    stale->setPreferredFilename(u"Attachment101.pdf"_s);
    project.attachmentsWrapper->addChild(stale);

    auto attachment = add(u"Minutes.pdf"_s, "%PDF-1.4 one", meeting);

    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->uid(), 101u);
    EXPECT_EQ(attachment->title(), u"Minutes.pdf"_s);
    EXPECT_EQ(attachment->fileName(), u"Attachment101.pdf"_s);
    EXPECT_EQ(attachment->filePath(), project.workingFolder() + u"/Attachment101.pdf"_s);
    EXPECT_EQ(fileContents(attachment->filePath()), QByteArray("%PDF-1.4 one"));
    // "%PDF-1.4 one" is 12 bytes long.
    EXPECT_EQ(attachment->fileSize(), 12);
    EXPECT_TRUE(attachment->fileLastChange().isValid());
    EXPECT_FALSE(attachment->fileType().isEmpty());
    EXPECT_FALSE(attachment->fileIcon().isNull());
    // A new attachment has both its file and its record still to be saved.
    EXPECT_TRUE(attachment->fileChanged() && attachment->changed());
    EXPECT_TRUE(attachment->includeInEmails());
    ASSERT_TRUE(attachment->fileWrapper());
    EXPECT_EQ(attachment->fileWrapper()->preferredFilename(), u"Attachment101.pdf"_s);
    // The attachment holds its new wrapper itself; the project's folder wrapper doesn't list it
    // yet.
    EXPECT_FALSE(project.attachmentsWrapper->child(u"Attachment101.pdf"_s));

    // A source that doesn't exist gives null instead of an attachment without a file.
    KXError error;
    EXPECT_FALSE(
        VLAttachmentItem::create(&meeting, 5, QUrl::fromLocalFile(u"/no/such.pdf"_s), &error));
}

TEST_F(VLAttachmentItemTest, TitlesAreMadeUniqueAgainstFileNames)
{
    auto first = add(u"a/Notes.txt"_s, "first", meeting);
    auto second = add(u"b/Notes.txt"_s, "second", meeting);
    ASSERT_TRUE(first && second);
    // Equal titles are kept as they are. The files stay apart because their names come from the
    // uids 101 and 102.
    EXPECT_EQ(first->title(), u"Notes.txt"_s);
    EXPECT_EQ(second->title(), u"Notes.txt"_s);
    EXPECT_NE(first->filePath(), second->filePath());
    EXPECT_EQ(fileContents(first->filePath()), QByteArray("first"));

    // Attachment101.txt belongs to the first attachment, so a counter is put before the extension.
    // When that attachment is itself the one excluded, the name counts as free and comes back
    // unchanged.
    EXPECT_EQ(meeting.getValidAttachmentFilenameExclude(first->fileName(), nullptr),
              u"Attachment101 (2).txt"_s);
    EXPECT_EQ(meeting.getValidAttachmentFilenameExclude(first->fileName(), first.get()),
              first->fileName());
    // Characters such as "?" and "*" are dropped, not replaced: "a?b*.txt" becomes "ab.txt".
    EXPECT_EQ(meeting.getValidAttachmentFilenameExclude(u"a?b*.txt"_s, nullptr), u"ab.txt"_s);
    EXPECT_EQ(meeting.attachmentWithUID(102), second);
}

TEST_F(VLAttachmentItemTest, CopiesHaveTheirOwnFileThatSurvivesTheSource)
{
    auto original = add(u"Plan.odt"_s, "plan", meeting);
    ASSERT_TRUE(original);
    FakeAttachmentOwner other(&project, 2);

    // The copy is made before the archive, so it gets 102, the uid that follows the original's
    // 101.
    auto copy = original->makeCopyWithParent(&other);
    auto archive = original->makeArchiveWithParent(&other);

    ASSERT_TRUE(copy && archive);
    EXPECT_EQ(copy->uid(), 102u);
    EXPECT_EQ(copy->parent(), &other);
    EXPECT_EQ(copy->state(), int(VLAttachmentItem::Live));
    EXPECT_EQ(archive->state(), int(VLAttachmentItem::Archived));
    EXPECT_EQ(copy->title(), u"Plan.odt"_s);
    EXPECT_NE(copy->fileWrapper(), original->fileWrapper());
    EXPECT_EQ(copy->fileWrapper()->preferredFilename(), u"Attachment102.odt"_s);

    // Takes away the original's file to prove that the copy doesn't read through to it.
    ASSERT_TRUE(QFile::remove(original->filePath()));
    EXPECT_FALSE(original->ensureFile());
    EXPECT_EQ(fileContents(copy->filePath()), QByteArray("plan"));

    // Saved: the package holds the wrapper's file and the record looks for it there.
    project.attachmentsWrapper->addChild(copy->fileWrapper());
    KXError error;
    ASSERT_TRUE(project.attachmentsWrapper->writeToPath(project.packageFolder(), &error))
        << error.localizedDescription().toStdString();
    // Clearing the flag moves the lookup from the working folder to the package. Removing the
    // working folder next makes sure that the contents can only come from the package.
    copy->setFileChanged(false);
    QDir(project.workingFolder()).removeRecursively();
    EXPECT_EQ(copy->filePath(), project.packageFolder() + u"/Attachment102.odt"_s);
    EXPECT_EQ(fileContents(copy->filePath()), QByteArray("plan"));

    // The original's file was deleted above, so there is nothing to copy: the result is null and
    // the error says why.
    EXPECT_FALSE(original->makeCopyWithParent(&other, &error));
    EXPECT_EQ(error.code(), int(FileSystem::NoSuchFile));
}

TEST_F(VLAttachmentItemTest, OpeningTwoAttachmentsWithOneTitleOpensEachOwnFile)
{
    auto first = add(u"a/Report.pdf"_s, "first", meeting);
    auto second = add(u"b/Report.pdf"_s, "second", meeting);
    KXError error;
    // The opened copy carries the title as its file name, which is the same for both attachments
    // here. The contents can only both be right if the copies lie in different folders.
    const QUrl firstCopy = first->copyForOpening(&error);
    const QUrl secondCopy = second->copyForOpening(&error);

    EXPECT_EQ(QFileInfo(firstCopy.toLocalFile()).fileName(), u"Report.pdf"_s);
    EXPECT_EQ(fileContents(firstCopy.toLocalFile()), QByteArray("first"));
    EXPECT_EQ(fileContents(secondCopy.toLocalFile()), QByteArray("second"));
    // The folder around the copy must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(QFileInfo(firstCopy.toLocalFile()).absolutePath()).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              0);

    // The copy opened earlier doesn't help: a new one is made from the attachment's own file, and
    // without that file the URL is empty.
    QFile::remove(first->filePath());
    EXPECT_TRUE(first->copyForOpening(&error).isEmpty());
    EXPECT_EQ(error.code(), int(FileSystem::NoSuchFile));
    // A title longer than a file name may be.
    second->setTitle(QString(300, u'x') + u".pdf"_s);
    // Clears the earlier NoSuchFile, so the code checked below must come from this call.
    error = {};
    EXPECT_TRUE(second->copyForOpening(&error).isEmpty());
    EXPECT_EQ(error.code(), int(FileSystem::CannotCopy));
}

TEST_F(VLAttachmentItemTest, CopiesToOpenGoWhenTheApplicationQuits)
{
    auto attachment = add(u"Report.pdf"_s, "report", meeting);
    KXError error;
    const QString copy = attachment->copyForOpening(&error).toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    // Inside the private folder that a later start sweeps when this process has ended.
    EXPECT_TRUE(copy.startsWith(kx::privateTemporaryFolder() + u'/')) << copy.toStdString();
    kx::removePrivateTemporaryFolder();
    // Looks for the folder around the copy, not just the copy, so an empty folder left behind
    // would fail the test too.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(copy).absolutePath())) << copy.toStdString();
}

TEST_F(VLAttachmentItemTest, SavingOutNeverOverwritesAnotherFile)
{
    auto attachment = add(u"Data.csv"_s, "a;b", meeting);
    // Neither "out" nor "deeper" exists yet; saving has to create them.
    const QString target = m_sources.path() + u"/out/deeper/Data.csv"_s;
    KXError error;

    ASSERT_TRUE(attachment->saveFileToURL(QUrl::fromLocalFile(target), &error));
    EXPECT_EQ(fileContents(target), QByteArray("a;b"));

    const QUrl existing = writeSource(u"taken.csv"_s, "keep");
    // The taken name is refused and the file there keeps its bytes. Overwriting is left to
    // replaceFileAtURL, which the next test covers.
    EXPECT_FALSE(attachment->saveFileToURL(existing, &error));
    EXPECT_EQ(error.domain(), FileSystem::errorDomain);
    EXPECT_EQ(error.code(), int(FileSystem::Exists));
    EXPECT_EQ(fileContents(existing.toLocalFile()), QByteArray("keep"));

    // Saving an attachment onto its own file succeeds, although that file exists; this case comes
    // before the refusal.
    EXPECT_TRUE(attachment->saveFileToURL(QUrl::fromLocalFile(attachment->filePath()), &error));

    const QString session = m_sources.path() + u"/session"_s;
    const QString firstPath = attachment->saveFileToSessionDir(session);
    // The session folder already holds Data.csv from the call before, so the second file becomes
    // "Data 2.csv". This numbering has no brackets, unlike the "(2)" of the attachment names.
    const QString secondPath = attachment->saveFileToSessionDirFileName(session, u"Data.csv"_s);
    EXPECT_EQ(firstPath, session + u"/Data.csv"_s);
    EXPECT_EQ(secondPath, session + u"/Data 2.csv"_s);
    EXPECT_EQ(fileContents(secondPath), QByteArray("a;b"));
}

TEST_F(VLAttachmentItemTest, ReplacingAFileTheUserAgreedToWritesItAndNeedsTheFile)
{
    auto attachment = add(u"Data.csv"_s, "a;b", meeting);
    const QUrl existing = writeSource(u"taken.csv"_s, "keep");
    KXError error;
    ASSERT_TRUE(attachment->replaceFileAtURL(existing, &error));
    EXPECT_EQ(fileContents(existing.toLocalFile()), QByteArray("a;b"));
    // Source and target are one file here. The contents must survive, so the target can't be
    // emptied before the source has been read.
    EXPECT_TRUE(attachment->replaceFileAtURL(QUrl::fromLocalFile(attachment->filePath()), &error));
    EXPECT_EQ(fileContents(attachment->filePath()), QByteArray("a;b"));

    QFile::remove(attachment->filePath());
    EXPECT_FALSE(attachment->replaceFileAtURL(existing, &error));
    EXPECT_EQ(error.code(), int(FileSystem::NoSuchFile));
    // The target still holds what the first replacement wrote: a missing source is noticed before
    // the target is touched.
    EXPECT_EQ(fileContents(existing.toLocalFile()), QByteArray("a;b"));
}

TEST_F(VLAttachmentItemTest, AReplacementThatCannotBeWrittenKeepsTheOldFile)
{
    // Root isn't bound by permission bits, so the replacement would succeed and the test would
    // prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    auto attachment = add(u"Data.csv"_s, "a;b", meeting);
    KXError error;
    const QString folder = m_sources.path() + u"/locked"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QUrl locked = writeSource(u"locked/old.csv"_s, "old");
    // The folder can be read and entered but takes no new entries. old.csv itself stays writable,
    // so writing straight into it would work; the expected failure shows that a replacement needs
    // to create something in the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(attachment->replaceFileAtURL(locked, &error));
    EXPECT_EQ(error.code(), int(FileSystem::CannotWrite));
    // Write permission has to come back, or the temporary folder couldn't delete its contents at
    // the end.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(fileContents(locked.toLocalFile()), QByteArray("old"));
}

TEST_F(VLAttachmentItemTest, XmlElementIsWrittenExactlyAndReadBack)
{
    // Built directly, without create, so no file stands behind it and each value below is set by
    // hand.
    VLAttachmentItem attachment(&meeting);
    attachment.setUid(7);
    attachment.setType(VLAttachmentItem::InvitationPdf);
    attachment.setChangeCount(3);
    attachment.setFileSize(2048);
    attachment.setIncludeInEmails(false);
    attachment.setFileLastChange(QDateTime(QDate(2024, 1, 2), QTime(9, 30), QTimeZone::utc()));
    attachment.setTitle(u"Invitation 2.1.24.pdf"_s);
    attachment.setNotes(u"two\nlines"_s);
    attachment.setFileType(u"PDF document"_s);
    attachment.setFileExtension(u"pdf"_s);

    // Fixes the order of the elements, the CR LF line ends and flags written as 0 or 1. The line
    // break inside the notes stays a bare LF because it is content. Title and notes are wrapped in
    // CDATA, the file type and extension are not.
    EXPECT_EQ(attachment.xmlRepresentationWithIndentation(u"  "_s),
              u"  <Attachment15>\r\n"
              "    <UID>7</UID>\r\n"
              "    <State>0</State>\r\n"
              "    <Type>1</Type>\r\n"
              "    <ChangeCount>3</ChangeCount>\r\n"
              "    <Size>2048</Size>\r\n"
              "    <IncludeInMails>0</IncludeInMails>\r\n"
              "    <LastChange>2024-01-02T09:30:00</LastChange>\r\n"
              "    <Title><![CDATA[Invitation 2.1.24.pdf]]></Title>\r\n"
              "    <Description><![CDATA[two\nlines]]></Description>\r\n"
              "    <FileDesc>PDF document</FileDesc>\r\n"
              "    <FileExtension>pdf</FileExtension>\r\n"
              "  </Attachment15>\r\n"_s);

    VLAttachmentItem read(&meeting);
    ASSERT_TRUE(parseRecord(attachment.xmlData(), read));
    // Comparing the written forms checks all the saved values at once.
    EXPECT_EQ(read.xmlString(), attachment.xmlString());
    EXPECT_TRUE(read.editTitle().isNull());
    EXPECT_FALSE(read.changed());
    EXPECT_FALSE(read.fileChanged());
    EXPECT_FALSE(read.fileIcon().isNull());
    // A record just read doesn't count as changed, so its path points into the package.
    EXPECT_EQ(read.filePath(), project.packageFolder() + u"/Attachment7.pdf"_s);
}

TEST_F(VLAttachmentItemTest, ExtensionsThatLeaveTheFolderAreTakenAsNone)
{
    // None of these can serve as an extension: they hold a path separator or consist of dots. The
    // record is still read, but the name ends after its dot, as "Attachment4.", and the path stays
    // inside the package folder.
    for (const QString& extension :
         {u"../../../etc/passwd"_s, u".."_s, u"."_s, u"a\\b"_s, u"x/"_s}) {
        VLAttachmentItem read(&meeting);
        const QByteArray xml = "<Attachment15><UID>4</UID><FileExtension>" + extension.toUtf8() +
                               "</FileExtension></Attachment15>";
        ASSERT_TRUE(parseRecord(xml, read));
        EXPECT_EQ(read.fileName(), u"Attachment4."_s) << extension.toStdString();
        EXPECT_EQ(QFileInfo(read.filePath()).absolutePath(), project.packageFolder());
    }
}

TEST_F(VLAttachmentItemTest, FileWithoutExtensionIsFoundAgainAfterReading)
{
    auto attachment = add(u"README"_s, "read me", meeting);
    ASSERT_TRUE(attachment);
    // An empty extension writes no element at all, so reading has to arrive at the same file name
    // without one.
    EXPECT_FALSE(attachment->xmlString().contains(u"FileExtension"_s));

    VLAttachmentItem read(&meeting);
    ASSERT_TRUE(parseRecord(attachment->xmlData(), read));
    // Reading leaves the flag off, which would send the lookup to the package. This attachment was
    // never saved there; its file is still in the working folder.
    read.setFileChanged(true);
    EXPECT_EQ(read.fileName(), attachment->fileName());
    EXPECT_TRUE(read.ensureFile());
}
