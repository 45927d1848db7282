#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

class QString;

// What every fuzz target shares. fuzzsupport.cpp also starts each target: the tests'
// surroundings and a GUI application object, so that dates, texts and documents behave as in
// the tests, temporary files in memory where the system offers that, and only critical
// messages shown: readers log each oddity of an input, which would bury the fuzzer's output.

// The fuzzer's input as bytes, without a copy: valid while the input is.
inline QByteArray inputBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Prints what went wrong and aborts, so that the fuzzer reports and keeps the input.
[[noreturn]] void failCheck(const QString& report);
