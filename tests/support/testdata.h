#pragma once

#include <QString>

// A file or folder below tests/data, the fixtures and golden files of the tests.
inline QString testDataPath(const QString& relativePath)
{
    return QStringLiteral(VELMORA_TEST_DATA_DIR "/") + relativePath;
}
