#pragma once

#include <QString>
#include <QStringList>

// Every text made of the letters (each one character, perhaps of two code units) up to the
// length, shortest first, the empty one first of all.
inline QStringList allTexts(const QStringList& letters, int maximumLength)
{
    QStringList texts{QString()};
    for (qsizetype from = 0, length = 0; length < maximumLength; ++length) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i) {
            for (const QString& letter : letters)
                texts << texts.at(i) + letter;
        }
        from = to;
    }
    return texts;
}
