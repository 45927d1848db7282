/*
 * Checks date pattern translation in both directions between Unicode-style field symbols and Qt's
 * format letters. Two tables run each input through toQt or fromQt and compare strings, and a last
 * test hands translated patterns to QLocale, so the result also holds in Qt's own formatter.
 */
#include "kit/datepatterntranslator.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(DatePatternTranslator, FieldSymbolsToQt)
{
    // Quoted text passes through, doubled quotes included. G and QQQ yield nothing but their
    // surrounding spaces stay, so "G y QQQ" becomes " yyyy " with a blank at both ends.
    const std::pair<QString, QString> cases[] = {
        {u"hh:mm a"_s, u"hh:mm AP"_s},
        {u"HH:mm"_s, u"HH:mm"_s},
        {u"dd.MM.yyyy"_s, u"dd.MM.yyyy"_s},
        {u"EEE, d MMM y"_s, u"ddd, d MMM yyyy"_s},
        {u"EEEE d LLLL yy"_s, u"dddd d MMMM yy"_s},
        {u"HH:mm 'Uhr'"_s, u"HH:mm 'Uhr'"_s},
        {u"h 'o''clock' a"_s, u"h 'o''clock' AP"_s},
        {u"HH:mm:ss.SSS zzzz"_s, u"HH:mm:ss.zzz t"_s},
        {u"G y QQQ"_s, u" yyyy "_s},
    };
    for (const auto& [fieldSymbols, qt] : cases)
        EXPECT_EQ(DatePatternTranslator::toQt(fieldSymbols), qt) << fieldSymbols.toStdString();
}

TEST(DatePatternTranslator, QtToFieldSymbols)
{
    // Letters that are plain text to Qt, such as x and P, must come back quoted, or they would be
    // read as field symbols.
    const std::pair<QString, QString> cases[] = {
        {u"h:mm AP"_s, u"h:mm a"_s},
        {u"h:mm ap"_s, u"h:mm a"_s},
        {u"h:mm"_s, u"H:mm"_s}, // Qt's h without AM/PM is a 24-hour field
        {u"M/d/yy"_s, u"M/d/yy"_s},
        {u"dddd, d. MMMM yyyy"_s, u"EEEE, d. MMMM yyyy"_s},
        {u"ddd HH:mm 'Uhr'"_s, u"EEE HH:mm 'Uhr'"_s},
        {u"HH:mm:ss.zzz t"_s, u"HH:mm:ss.SSS z"_s},
        {u"yyyy x P"_s, u"yyyy 'x' 'P'"_s},
    };
    for (const auto& [qt, fieldSymbols] : cases)
        EXPECT_EQ(DatePatternTranslator::fromQt(qt), fieldSymbols) << qt.toStdString();
}

TEST(DatePatternTranslator, TranslatedPatternsFormatWithQt)
{
    // An afternoon hour tells the two clocks apart: 14:07 prints as 02 with AM/PM and as 14
    // without.
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7), QTimeZone::utc());
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(american.toString(date, DatePatternTranslator::toQt(u"MM/dd/yyyy hh:mm a")),
              u"03/05/2024 02:07 PM"_s);
    EXPECT_EQ(american.toString(date, DatePatternTranslator::toQt(u"EEE d MMM y 'at' H:mm")),
              u"Tue 5 Mar 2024 at 14:07"_s);
}
