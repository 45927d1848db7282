#include "kit/vlcommon.h"

#include "kit/kxcsv.h"
#include "kit/kxstring.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

constexpr qsizetype vCalendarLineLength = 75;
constexpr int defaultImageSize = 70;
constexpr int lastUniqueFilenameNumber = 100000;

// Copies the text in runs: runEnd(units, from) tells where the run of units that stay as
// they are ends, and replacement(unit) what stands for the unit there (empty to drop it).
template <typename RunEnd, typename Replacement>
QString replaceUnits(const QString& text, RunEnd runEnd, Replacement replacement)
{
    const QStringView units(text);
    qsizetype end = runEnd(units, 0);
    if (end == units.size())
        return text;
    QString result;
    result.reserve(units.size() + units.size() / 8 + 8);
    qsizetype start = 0;
    while (start < units.size()) {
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

qsizetype vCardRunEnd(QStringView units, qsizetype from)
{
    const auto special = [](QChar c) {
        return c.unicode() < 0x20 || c == u',' || c == u';' || c == u'\\';
    };
    return std::find_if(units.begin() + from, units.end(), special) - units.begin();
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

// The folder of this process's temporary files, readable by its user only.
QString privateTemporaryFolder()
{
    static const QString path = [] {
        QTemporaryDir folder(QDir::tempPath() + u"/velmora-XXXXXX"_s);
        if (!folder.isValid())
            return QString();
        // Files handed to other programs (mail, viewers) must outlive this process.
        folder.setAutoRemove(false);
        return folder.path();
    }();
    return path;
}

// True when the folder has an entry of that name, a dangling symbolic link included.
bool isTaken(const QString& path)
{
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
    return replaceUnits(text, vCardRunEnd, vCardReplacement);
}

QString encodeStringForVCalendar(const QString& text)
{
    QString value = text;
    value.remove(u'\r');
    value.replace(u'\n', u' ');
    value.replace(u'\t', u' ');
    if (value.size() <= vCalendarLineLength)
        return value;

    // A piece never ends between the two halves of a surrogate pair, which would turn the
    // character into two invalid ones in the written file.
    QString folded;
    folded.reserve(value.size() + value.size() / vCalendarLineLength * 3);
    qsizetype start = 0;
    while (value.size() - start > vCalendarLineLength) {
        const qsizetype length =
            lengthNotSplittingSurrogates(QStringView(value).sliced(start), vCalendarLineLength);
        folded.append(QStringView(value).sliced(start, length));
        folded.append(u"\r\n ");
        start += length;
    }
    folded.append(QStringView(value).sliced(start));
    return folded;
}

QString encodeStringForCSV(const QString& text, const QString& separator)
{
    if (text.isEmpty())
        return u""_s;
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
    if (initials.isEmpty() && !isNullOrEmpty(company))
        initials += company.front();

    QImage image(defaultImageSize, defaultImageSize, QImage::Format_ARGB32_Premultiplied);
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
    painter.drawText(QRectF(0, 23, defaultImageSize, 24), Qt::AlignHCenter | Qt::AlignTop,
                     initials);
    return image;
}

QString pathForTemporaryFile(const QString& prefix, const QString& extension)
{
    const QString folder = privateTemporaryFolder();
    if (folder.isEmpty())
        return {};
    return folder + u'/' + prefix + u'-' + createNewGUID() + extension;
}

QString makeValidFilename(const QString& fileName)
{
    const QString name = sanitizeFileNameString(fileName);
    if (isNullOrEmpty(name) || name == u"."_s || name == u".."_s)
        return u"Attachment"_s;
    return name;
}

QString getUniqueFilename(const QString& folderPath, const QString& fileName)
{
    const QDir folder(folderPath);
    if (!isTaken(folder.filePath(fileName)))
        return fileName;

    // The extension follows the last dot, unless that dot starts or ends the name.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && dot < fileName.size() - 1;
    const QStringView base = hasExtension ? QStringView(fileName).left(dot) : fileName;
    const QStringView extension = hasExtension ? QStringView(fileName).sliced(dot) : QStringView();
    for (int number = 2; number <= lastUniqueFilenameNumber; ++number) {
        QString candidate = base + u' ' + QString::number(number) + extension;
        if (!isTaken(folder.filePath(candidate)))
            return candidate;
    }
    return {};
}

} // namespace kx
