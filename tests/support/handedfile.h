#pragma once

#include "tests/support/testfiles.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Checks that a file handed to another program is a file of its own: it is no name of the
// project's file and has no other name, it holds the project file's bytes, and writing it in
// place (truncated and written again, as a shell's ">" or an editor that keeps the file's links
// does) leaves the project's file as it was.
inline void expectFileOfItsOwn(const QString& handed, const QString& projectFile)
{
    SCOPED_TRACE(handed.toStdString());
    const QByteArray bytes = fileContents(projectFile);
    ASSERT_FALSE(bytes.isEmpty()) << projectFile.toStdString();
    const struct stat project = fileStatus(projectFile);
    const struct stat own = fileStatus(handed);
    ASSERT_NE(own.st_ino, 0u) << "nothing was handed";
    EXPECT_FALSE(own.st_dev == project.st_dev && own.st_ino == project.st_ino)
        << "the handed file is another name of the project's file";
    EXPECT_EQ(own.st_nlink, 1u) << "the handed file has another name";
    EXPECT_EQ(fileContents(handed), bytes);
    QFile inPlace(handed);
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(inPlace.write("changed by another program"), 26);
    inPlace.close();
    EXPECT_EQ(fileContents(projectFile), bytes) << "writing the handed file changed the project";
}
