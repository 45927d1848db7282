#include "kit/workingfolders.h"

#include "tests/support/holderrecords.h"
#include "tests/support/testfiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The copies a worker still made as the projects closed go at quit with this process's folder;
// a later start sweeps the folder of a process that ended without removing its own, and keeps
// the folder of a process still running.
TEST(WorkingFolders, QuitRemovesThisProcesssFolderAndAStartSweepsThoseOfEndedProcesses)
{
    const QString own = kx::processWorkingFolders();
    ASSERT_TRUE(own.startsWith(kx::workingFoldersParent() + u"/velmora-"_s)) << own.toStdString();
    EXPECT_EQ(kx::processWorkingFolders(), own);
    const QString copy = own + u"/0A1B2C3D-1a2b3c4d/.staging-Ab12Cd/0/Minutes.pdf"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
    ASSERT_TRUE(writeFile(copy, "minutes"));
    const QString ended = kx::workingFoldersParent() + u"/velmora-Ended1"_s;
    const QString endedCopy = ended + u"/0A1B2C3D-5e6f7a8b/Attachment3.pdf"_s;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(endedCopy).absolutePath()));
    ASSERT_TRUE(writeFile(endedCopy, "minutes"));
    ASSERT_TRUE(writeFile(ended + u"/.lock"_s, HolderRecords::endedInAnEarlierBoot()));

    kx::removeStaleWorkingFolders();
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(copy)) << "the folder of a running process went";

    kx::removeProcessWorkingFolders();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_NE(kx::processWorkingFolders(), own) << "a new folder for later projects";
    kx::removeProcessWorkingFolders();
}
