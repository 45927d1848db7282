#pragma once

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

class QString;

// What every fuzz target shares. fuzzsupport.cpp also starts each target: the test
// environment and a GUI application object, so dates, texts and documents behave as in the
// tests.

// The fuzzer's input as bytes.
inline QByteArrayView inputBytes(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Prints what went wrong and aborts, so that the fuzzer reports and keeps the input.
[[noreturn]] void failCheck(const QString& report);
