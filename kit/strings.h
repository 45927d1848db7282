#pragma once

#include <QString>

// User-visible texts by table and key, from the tables in resources/strings/
// ("LocalizeableStrings", "VLPlanViewStrings", ...). A key a table lacks shows as itself.
class Strings
{
public:
    static QString text(const QString& table, const QString& key);
    static bool contains(const QString& table, const QString& key);
};
