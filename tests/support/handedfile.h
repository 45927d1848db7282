#pragma once

#include "tests/support/testfiles.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

// Checks that a file handed to another program is a file of its own: the project's file keeps
// its one name, the handed file holds its bytes, and writing the handed file in place
// (truncated and written again, as a shell's ">" or an editor that keeps the file's links does)
// leaves the project's file as it was.
inline void expectFileOfItsOwn(const QString& handed, const QString& projectFile)
{
    SCOPED_TRACE(handed.toStdString());
    const QByteArray bytes = fileContents(projectFile);
    ASSERT_FALSE(bytes.isEmpty()) << projectFile.toStdString();
    EXPECT_EQ(fileStatus(projectFile).st_nlink, 1u) << "the project's file has another name";
    EXPECT_EQ(fileContents(handed), bytes);
    QFile inPlace(handed);
    ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(inPlace.write("changed by another program"), 26);
    inPlace.close();
    EXPECT_EQ(fileContents(projectFile), bytes) << "writing the handed file changed the project";
}
