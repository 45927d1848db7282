#include "app/web/rssreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace rss {
namespace {

// Reads the children of the element at the reader into a map of names to trimmed texts.
QVariantMap readItem(QXmlStreamReader& reader)
{
    QVariantMap item;
    while (reader.readNextStartElement()) {
        const QString name = reader.qualifiedName().toString();
        const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        item.insert(name, text.trimmed());
    }
    return item;
}

QList<QVariantMap> readChannel(QXmlStreamReader& reader)
{
    QList<QVariantMap> items;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"item") {
            reader.skipCurrentElement();
            continue;
        }
        QVariantMap item = readItem(reader);
        if (!item.isEmpty())
            items.append(std::move(item));
    }
    return items;
}

// Offsets in minutes of the zone names RFC 822 allows beside numeric ones.
std::optional<int> namedZoneOffset(const QString& zone)
{
    static const QHash<QString, int> offsets{
        {u"GMT"_s, 0},       {u"UT"_s, 0},        {u"UTC"_s, 0},       {u"Z"_s, 0},
        {u"EST"_s, -5 * 60}, {u"EDT"_s, -4 * 60}, {u"CST"_s, -6 * 60}, {u"CDT"_s, -5 * 60},
        {u"MST"_s, -7 * 60}, {u"MDT"_s, -6 * 60}, {u"PST"_s, -8 * 60}, {u"PDT"_s, -7 * 60}};
    const auto found = offsets.constFind(zone.toUpper());
    if (found == offsets.cend())
        return std::nullopt;
    return *found;
}

std::optional<int> zoneOffset(const QString& zone)
{
    if (zone.isEmpty())
        return 0;
    static const QRegularExpression numeric(u"^([+-])(\\d\\d)(\\d\\d)$"_s);
    const QRegularExpressionMatch match = numeric.match(zone);
    if (!match.hasMatch())
        return namedZoneOffset(zone);
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == u"-" ? -minutes : minutes;
}

int monthNumber(const QString& name)
{
    static const QStringList months{u"jan"_s, u"feb"_s, u"mar"_s, u"apr"_s, u"may"_s, u"jun"_s,
                                    u"jul"_s, u"aug"_s, u"sep"_s, u"oct"_s, u"nov"_s, u"dec"_s};
    return static_cast<int>(months.indexOf(name.toLower())) + 1;
}

} // namespace

std::optional<QList<QVariantMap>> readItems(const QByteArray& data, QString* errorMessage)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    QList<QVariantMap> items;
    if (reader.readNextStartElement()) {
        if (reader.name() != u"rss") {
            reader.raiseError(
                u"The document is no RSS feed: its root is “%1”."_s.arg(reader.name().toString()));
        }
        while (!reader.hasError() && reader.readNextStartElement()) {
            if (reader.name() == u"channel")
                items += readChannel(reader);
            else
                reader.skipCurrentElement();
        }
    }
    // Whatever follows the root must be well-formed too.
    while (!reader.hasError() && !reader.atEnd())
        reader.readNext();
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = u"%1 (line %2, column %3)"_s.arg(reader.errorString())
                                .arg(reader.lineNumber())
                                .arg(reader.columnNumber());
        return std::nullopt;
    }
    return items;
}

QDateTime dateFromString(QStringView text)
{
    static const QRegularExpression format(
        u"^\\s*(?:[A-Za-z]{3},?\\s*)?(\\d{1,2})\\s+([A-Za-z]{3})\\s+(\\d{4})\\s+"
        "(\\d{1,2}):(\\d\\d)(?::(\\d\\d))?\\s*(\\S*)\\s*$"_s);
    const QRegularExpressionMatch match = format.match(text.toString());
    if (!match.hasMatch())
        return {};
    const QDate date(match.captured(3).toInt(), monthNumber(match.captured(2)),
                     match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    const std::optional<int> offset = zoneOffset(match.captured(7));
    if (!date.isValid() || !time.isValid() || !offset)
        return {};
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-*offset * 60);
}

} // namespace rss
