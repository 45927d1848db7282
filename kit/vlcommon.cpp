/*
 * Puts texts into the forms that XML, vCard, iCalendar and CSV require, and makes identifiers,
 * file names and a picture of initials. The XML, vCard and iCalendar encoders share
 * replaceUnits(), each giving it a function that finds the next unit to change and one that
 * returns what replaces it. iCalendar values are escaped before vCalendarText() folds the finished
 * lines, since escapes add to a line's length. getUniqueFilename() does not clean the name it
 * gets, so makeValidFilename() belongs before it.
 */
#include "kit/vlcommon.h"

#include "kit/kxcsv.h"
#include "kit/kxstring.h"
#include "kit/privatetemporaryfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

constexpr qsizetype vCalendarLineOctets = 75;
constexpr int defaultImageSize = 70;
constexpr int lastUniqueFilenameNumber = 100000;

// Copies the text in runs: runEnd(units, from) tells where the run of units that stay as
// they are ends, and replacement(unit) what stands for the unit there (empty to drop it).
template <typename RunEnd, typename Replacement>
QString replaceUnits(const QString& text, RunEnd runEnd, Replacement replacement)
{
    const QStringView units(text);
    // A text with nothing to replace comes back sharing its data, with no new buffer.
    qsizetype end = runEnd(units, 0);
    if (end == units.size())
        return text;
    QString result;
    result.reserve(units.size() + units.size() / 8 + 8);
    qsizetype start = 0;
    while (start < units.size()) {
        // For "a&b" in XML the first run ends at 1, "&amp;" is appended and start becomes 2; the
        // second run reaches the end and leaves the loop. When the last unit is the one replaced,
        // start equals the size and the loop condition ends it.
        end = runEnd(units, start);
        result.append(units.sliced(start, end - start));
        if (end == units.size())
            break;
        result.append(replacement(units[end].unicode()));
        start = end + 1;
    }
    return result;
}

qsizetype xmlRunEnd(QStringView units, qsizetype from)
{
    const qsizetype size = units.size();
    while (from < size) {
        const char16_t unit = units[from].unicode();
        // Plain units below the surrogates are tested first. A complete pair is passed in one
        // step, so a run never ends between its halves, and whatever reaches the last branch is a
        // unit XML forbids.
        if (unit >= 0x20 && unit < 0xD800) {
            if (unit == u'&' || unit == u'<' || unit == u'>' || unit == u'"' || unit == u'\'')
                return from;
            ++from;
        } else if (QChar::isHighSurrogate(unit) && from + 1 < size &&
                   units[from + 1].isLowSurrogate()) {
            from += 2;
        } else if (unit >= 0xE000 && unit < 0xFFFE) {
            ++from;
        } else {
            return from;
        }
    }
    return size;
}

QStringView xmlReplacement(char16_t unit)
{
    switch (unit) {
    case u'&':
        return u"&amp;";
    case u'<':
        return u"&lt;";
    case u'>':
        return u"&gt;";
    case u'"':
        return u"&quot;";
    case u'\'':
        return u"&apos;";
    default:
        return {};
    }
}

// C0 controls and DEL.
bool isControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool isVCardSpecial(QChar c)
{
    return c.unicode() < 0x20 || c == u',' || c == u';' || c == u'\\';
}

bool isVCalendarSpecial(QChar c)
{
    // Both sets already hold everything below U+0020, so this adds only DEL to the vCard set.
    return isVCardSpecial(c) || isControlCharacter(c);
}

// The predicate is a template argument, which gives each format a plain function of the form that
// replaceUnits() calls.
template <bool (*isSpecial)(QChar)> qsizetype specialRunEnd(QStringView units, qsizetype from)
{
    return std::find_if(units.begin() + from, units.end(), isSpecial) - units.begin();
}

QStringView vCardReplacement(char16_t unit)
{
    switch (unit) {
    case u',':
        return u"\\,";
    case u';':
        return u"\\;";
    case u'\\':
        return u"\\\\";
    default:
        return {};
    }
}

QStringView vCalendarReplacement(char16_t unit)
{
    // Line breaks and tabs must be handled before the vCard rules, which would drop them.
    switch (unit) {
    case u'\n':
        return u"\\n";
    case u'\t':
        return u" ";
    default:
        return vCardReplacement(unit);
    }
}

// The octets of the character starting at the unit in UTF-8; a lone surrogate, which the
// encoder replaces, counts as many as the widest replacement.
qsizetype utf8Length(QStringView units, qsizetype at)
{
    const char16_t unit = units[at].unicode();
    if (unit < 0x80)
        return 1;
    if (unit < 0x800)
        return 2;
    if (QChar::isHighSurrogate(unit) && at + 1 < units.size() && units[at + 1].isLowSurrogate())
        return 4;
    return 3;
}

// Appends the content line folded at 75 octets, a continuation line's blank counted among
// them, and ended by CR LF.
void appendFoldedLine(QString& text, QStringView line)
{
    qsizetype pieceStart = 0;
    qsizetype octets = 0;
    for (qsizetype at = 0; at < line.size();) {
        const qsizetype length = utf8Length(line, at);
        // 200 ASCII characters fold into 75, 74 and 51, because octets restarts at 1 for the
        // blank. A two-octet character arriving at 74 octets moves to the next line whole, leaving
        // this one at 74. CR LF is not counted.
        if (octets + length > vCalendarLineOctets) {
            text.append(line.sliced(pieceStart, at - pieceStart));
            text.append(u"\r\n ");
            pieceStart = at;
            octets = 1;
        }
        octets += length;
        // Only a surrogate pair yields four octets, and it takes two units.
        at += length == 4 ? 2 : 1;
    }
    text.append(line.sliced(pieceStart));
    text.append(u"\r\n");
}

// True when the folder has an entry of that name, a dangling symbolic link included.
bool isTaken(const QString& path)
{
    // exists() follows a link and is false when its target is gone, so the link itself is asked
    // about as well.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString createNewGUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString encodeStringForXML(const QString& text)
{
    return replaceUnits(text, xmlRunEnd, xmlReplacement);
}

QString encodeStringForVCard(const QString& text)
{
    return replaceUnits(text, specialRunEnd<isVCardSpecial>, vCardReplacement);
}

QString encodeStringForVCalendar(const QString& text)
{
    // A CR LF pair and a lone CR are line breaks like LF.
    QString value = text;
    // Pairs are replaced first; otherwise the CR of each pair would become a second line break.
    if (value.contains(u'\r'))
        value.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return replaceUnits(value, specialRunEnd<isVCalendarSpecial>, vCalendarReplacement);
}

QString vCalendarText(const QStringList& contentLines)
{
    QString text;
    for (const QString& line : contentLines)
        appendFoldedLine(text, line);
    return text;
}

QString encodeStringForCSV(const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return u""_s;
    // Every text contains the empty string, so without the first check an empty separator would
    // quote every field.
    const bool needsQuotes = (!separator.isEmpty() && text.contains(separator)) ||
                             text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r') ||
                             text.contains(u'\t');
    return needsQuotes ? stringByQuotingAndEscapingQualifier(text, separator, u"\""_s) : text;
}

QImage makeDefaultImage(const QString& firstName, const QString& lastName, const QString& company)
{
    QString initials;
    if (!isNullOrEmpty(firstName))
        initials += firstName.front();
    if (!isNullOrEmpty(lastName))
        initials += lastName.front();
    // The company counts only when neither name gave an initial.
    if (initials.isEmpty() && !isNullOrEmpty(company))
        initials += company.front();

    QImage image(defaultImageSize, defaultImageSize, QImage::Format_ARGB32_Premultiplied);
    // The pixels start undefined; cleared, the corners outside the circle stay transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QGuiApplication::palette().color(QPalette::Mid));
    painter.drawEllipse(QRectF(0, 0, defaultImageSize, defaultImageSize));
    QFont font = QGuiApplication::font();
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text box is centred in height: 23 above, 24 for the box and 23 below make 70.
    painter.drawText(QRectF(0, 23, defaultImageSize, 24), Qt::AlignHCenter | Qt::AlignTop,
                     initials);
    return image;
}

QString pathForTemporaryFile(const QString& prefix, const QString& extension)
{
    const QString folder = privateTemporaryFolder();
    if (folder.isEmpty())
        return {};
    // Only the path is made, not the file; the identifier keeps calls with the same prefix apart.
    return folder + u'/' + prefix + u'-' + createNewGUID() + extension;
}

QString makeValidTitle(const QString& name)
{
    QString title = sanitizeFileNameString(name);
    title.removeIf(isControlCharacter);
    // Tested after the removal, since a name made only of control characters becomes empty there.
    // "." and ".." would name the folder itself and its parent.
    if (isNullOrEmpty(title) || title == u"."_s || title == u".."_s)
        return u"Attachment"_s;
    return title;
}

QString makeValidFilename(const QString& fileName)
{
    const QString title = makeValidTitle(fileName);
    qsizetype dots = 0;
    while (dots < title.size() && title[dots] == u'.')
        ++dots;
    // Cleaned again because the rest may be empty: "..." passes the first time, loses its three
    // dots and becomes "Attachment", while ".profile" becomes "profile".
    return dots == 0 ? title : makeValidTitle(title.sliced(dots));
}

QString getUniqueFilename(const QString& folderPath, const QString& fileName)
{
    const QDir folder(folderPath);
    if (!isTaken(folder.filePath(fileName)))
        return fileName;

    // The extension follows the last dot, unless that dot starts or ends the name.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "report.pdf" becomes "report 2.pdf" and "archive.tar.gz" becomes "archive.tar 2.gz";
    // ".profile" has its dot at 0, counts as all base and becomes ".profile 2".
    const bool hasExtension = dot > 0 && dot < fileName.size() - 1;
    const QStringView base = hasExtension ? QStringView(fileName).left(dot) : fileName;
    const QStringView extension = hasExtension ? QStringView(fileName).sliced(dot) : QStringView();
    // Nothing is created here, so a name is free only as of this check, and the caller has to
    // handle an empty result.
    for (int number = 2; number <= lastUniqueFilenameNumber; ++number) {
        QString candidate = base + u' ' + QString::number(number) + extension;
        if (!isTaken(folder.filePath(candidate)))
            return candidate;
    }
    return {};
}

} // namespace kx
