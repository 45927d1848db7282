#pragma once

class QString;

// Font families that documents name but Linux systems lack, and whether a family can be shown.
namespace kx {

// Makes Qt show "Helvetica Neue", the family report settings are stored with, in DejaVu Sans,
// or in the system's general family where DejaVu Sans is missing. Part of the start-up
// services; calling it again changes nothing.
void substituteMissingFontFamilies();

// True when the family is installed or stands in for an installed one.
bool isFontFamilyAvailable(const QString& family);

} // namespace kx
