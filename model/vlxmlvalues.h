#pragma once

#include <QString>

// The value forms of record XML: how numbers and flags are read leniently, and how texts
// are made safe for a CDATA section.
namespace vlxml {

// Leading blanks, an optional sign, then decimal digits up to the first other character;
// 0 without digits; saturated at the 64-bit limits.
qint64 integerFromText(QStringView text);
// Clamped to the 32-bit range.
int int32FromText(QStringView text);
// After leading blanks, an optional sign and leading zeros: true when the next character is
// one of 1-9, Y, y, T or t.
bool flagFromText(QStringView text);

// Appends the text as CDATA that reads back to the same text: the characters XML 1.0 does
// not allow (C0 controls other than tab, LF and CR, U+FFFE, U+FFFF and unpaired surrogates)
// are dropped and a "]]>" inside is split across two sections.
void appendCDataSection(QString& out, QStringView text);

} // namespace vlxml
