#pragma once

#include <QString>

// User-visible texts by table and key, from the tables in resources/strings/
// ("LocalizeableStrings", "VLPlanViewStrings", ...). A key a table lacks shows as itself.
// The tables of a language live in a folder of its code ("resources/strings/de/"); a table
// that the language lacks comes in English.
class Strings
{
public:
    // The language of the tables read from now on, a code such as "de"; empty for English.
    // The start sets it from "VLLanguage".
    static void setLanguage(const QString& code);
    static QString text(const QString& table, const QString& key);
    static bool contains(const QString& table, const QString& key);
};
