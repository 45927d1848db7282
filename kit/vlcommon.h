#pragma once

#include <QString>
#include <QStringList>

class QImage;

// The text rules of the application's files and exchange formats (project XML, vCard,
// iCalendar, CSV, file names), new identifiers, temporary paths and the picture of a
// participant without a photo. All but makeDefaultImage() may run on any thread.
namespace kx {

// A new UUID as 36 uppercase hexadecimal digits in groups of 8-4-4-4-12.
QString createNewGUID();

// Character data and attribute values of XML: the five special characters become
// entities; control characters below U+0020 (line breaks included), U+FFFE, U+FFFF and
// unpaired surrogates, which XML forbids, are dropped.
QString encodeStringForXML(const QString& text);
// A vCard property value: comma, semicolon and backslash escaped with a backslash,
// control characters below U+0020 dropped.
QString encodeStringForVCard(const QString& text);
// An iCalendar text value: backslash, semicolon and comma escaped with a backslash, each line
// break (CR LF, a lone CR or LF) written as "\n", tabs made blanks and other control
// characters dropped. The value is not folded; vCalendarText() folds whole content lines.
QString encodeStringForVCalendar(const QString& text);
// The iCalendar text of the content lines: each folded into lines of at most 75 octets of
// UTF-8, never inside a character, the continuation lines starting with one blank, and each
// content line ended by CR LF.
QString vCalendarText(const QStringList& contentLines);
// One CSV field: quoted when it holds the separator, a double quote, a tab or a line break.
QString encodeStringForCSV(const QString& text, const QString& separator);

// A 70 x 70 picture of the initials of a person (or of the company) on a grey circle.
QImage makeDefaultImage(const QString& firstName, const QString& lastName, const QString& company);

// A path "<prefix>-<UUID><extension>" in the process's private temporary folder
// (kit/privatetemporaryfolder.h); empty when that folder cannot be made. The extension
// includes its dot.
QString pathForTemporaryFile(const QString& prefix, const QString& extension);

// The name without / \ ? % * | " < > and control characters (line breaks and tabs
// included); "Attachment" when nothing but white space, ".", or ".." is left. Attachment titles
// take this form, which may start with a dot.
QString makeValidTitle(const QString& name);
// makeValidTitle() without leading dots: the name of a file made in the user's folders or
// handed to other programs, which is never hidden.
QString makeValidFilename(const QString& fileName);
// fileName when the folder has no entry of that name, else the first free
// "<base> <n>.<extension>" for n = 2 ... 100000; a null string when all are taken.
QString getUniqueFilename(const QString& folderPath, const QString& fileName);

} // namespace kx
