#pragma once

#include <QString>

// Translates date patterns between the platform formatter's field symbols ("dd.MM.yyyy",
// "hh:mm a", "EEE d MMM y") and Qt's date-time format strings ("dd.MM.yyyy", "hh:mm AP",
// "ddd d MMM yyyy"). Quoted literal text passes through unchanged; fields that have no
// counterpart are left out.
class DatePatternTranslator
{
public:
    static QString toQt(QStringView fieldSymbols);
    static QString fromQt(QStringView qtFormat);
};
