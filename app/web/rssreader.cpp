#include "app/web/rssreader.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace rss {
namespace {

// The names of the items' children, which repeat from item to item, each made a string
// once and shared by the maps.
class ElementNames
{
public:
    const QString& operator()(QStringView name)
    {
        for (const QString& known : std::as_const(m_names)) {
            if (known == name)
                return known;
        }
        m_names.append(name.toString());
        return m_names.last();
    }

private:
    QStringList m_names;
};

// Reads the children of the element at the reader into a map of names to trimmed texts.
QVariantMap readItem(QXmlStreamReader& reader, ElementNames& names)
{
    QVariantMap item;
    while (reader.readNextStartElement()) {
        const QString name = names(reader.qualifiedName());
        QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        item.insert(name, std::move(text).trimmed());
    }
    return item;
}

void readChannel(QXmlStreamReader& reader, const std::function<void(QVariantMap&&)>& handler)
{
    ElementNames names;
    while (reader.readNextStartElement()) {
        if (reader.name() != u"item") {
            reader.skipCurrentElement();
            continue;
        }
        QVariantMap item = readItem(reader, names);
        if (!item.isEmpty())
            handler(std::move(item));
    }
}

// Offsets in minutes of the zone names RFC 822 allows beside numeric ones.
std::optional<int> namedZoneOffset(QStringView zone)
{
    static const QHash<QString, int> offsets{
        {u"GMT"_s, 0},       {u"UT"_s, 0},        {u"UTC"_s, 0},       {u"Z"_s, 0},
        {u"EST"_s, -5 * 60}, {u"EDT"_s, -4 * 60}, {u"CST"_s, -6 * 60}, {u"CDT"_s, -5 * 60},
        {u"MST"_s, -7 * 60}, {u"MDT"_s, -6 * 60}, {u"PST"_s, -8 * 60}, {u"PDT"_s, -7 * 60}};
    const auto found = offsets.constFind(zone.toString().toUpper());
    if (found == offsets.cend())
        return std::nullopt;
    return *found;
}

bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// No zone, a named one or "+hhmm" and "-hhmm".
std::optional<int> zoneOffset(QStringView zone)
{
    if (zone.isEmpty())
        return 0;
    if (zone.size() != 5 || (zone[0] != u'+' && zone[0] != u'-') || !isDigits(zone.sliced(1)))
        return namedZoneOffset(zone);
    const int minutes = zone.sliced(1, 2).toInt() * 60 + zone.sliced(3, 2).toInt();
    return zone[0] == u'-' ? -minutes : minutes;
}

int monthNumber(QStringView name)
{
    static constexpr QStringView months[] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                             u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    for (int month = 0; month < 12; ++month) {
        if (name.compare(months[month], Qt::CaseInsensitive) == 0)
            return month + 1;
    }
    return 0;
}

// Takes the parts of a date from the front of its text, each only when the whole part is
// there.
class DateScanner
{
public:
    explicit DateScanner(QStringView text)
        : m_text(text)
    {}

    bool atEnd() const { return m_at == m_text.size(); }
    // White space, however much; false when there is none.
    bool space()
    {
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
        return m_at > start;
    }
    bool character(QChar c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }
    // As many digits as there are, up to most, but at least least.
    std::optional<QStringView> digits(qsizetype least, qsizetype most)
    {
        return run(least, most, [](QChar c) { return c.isDigit(); });
    }
    std::optional<QStringView> asciiLetters(qsizetype count)
    {
        return run(count, count, [](QChar c) { return c.isLetter() && c.unicode() < 0x80; });
    }
    // Everything up to the next white space.
    QStringView word()
    {
        return *run(0, m_text.size(), [](QChar c) { return !c.isSpace(); });
    }
    qsizetype position() const { return m_at; }
    void moveTo(qsizetype position) { m_at = position; }

private:
    template <class Accepts>
    std::optional<QStringView> run(qsizetype least, qsizetype most, Accepts accepts)
    {
        qsizetype end = m_at;
        while (end < m_text.size() && end - m_at < most && accepts(m_text[end]))
            ++end;
        if (end - m_at < least)
            return std::nullopt;
        const QStringView taken = m_text.sliced(m_at, end - m_at);
        m_at = end;
        return taken;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// The parts of "[Day[,]] D Mon YYYY H:MM[:SS] [zone]", white space around them as shown
// and anywhere around the day name and the zone; nothing when the text has another form.
struct DateParts
{
    QStringView day, month, year, hour, minute, second, zone;
};

std::optional<DateParts> dateParts(QStringView text)
{
    DateScanner scan(text);
    scan.space();
    if (scan.asciiLetters(3)) {
        scan.character(u',');
        scan.space();
    }
    const auto day = scan.digits(1, 2);
    if (!day || !scan.space())
        return std::nullopt;
    const auto month = scan.asciiLetters(3);
    if (!month || !scan.space())
        return std::nullopt;
    const auto year = scan.digits(4, 4);
    if (!year || !scan.space())
        return std::nullopt;
    const auto hour = scan.digits(1, 2);
    if (!hour || !scan.character(u':'))
        return std::nullopt;
    const auto minute = scan.digits(2, 2);
    if (!minute)
        return std::nullopt;
    const qsizetype beforeSeconds = scan.position();
    std::optional<QStringView> second;
    if (scan.character(u':'))
        second = scan.digits(2, 2);
    if (!second)
        scan.moveTo(beforeSeconds);
    scan.space();
    const QStringView zone = scan.word();
    scan.space();
    if (!scan.atEnd())
        return std::nullopt;
    return DateParts{*day, *month, *year, *hour, *minute, second.value_or(QStringView()), zone};
}

} // namespace

std::optional<QList<QVariantMap>> readItems(const QByteArray& data, QString* errorMessage)
{
    QList<QVariantMap> items;
    if (!forEachItem(
            data, [&items](QVariantMap&& item) { items.append(std::move(item)); }, errorMessage))
        return std::nullopt;
    return items;
}

bool forEachItem(const QByteArray& data, const std::function<void(QVariantMap&& item)>& handler,
                 QString* errorMessage)
{
    QXmlStreamReader reader(data);
    reader.setNamespaceProcessing(false);
    if (reader.readNextStartElement()) {
        if (reader.name() != u"rss") {
            reader.raiseError(
                u"The document is no RSS feed: its root is “%1”."_s.arg(reader.name().toString()));
        }
        while (!reader.hasError() && reader.readNextStartElement()) {
            if (reader.name() == u"channel")
                readChannel(reader, handler);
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
        return false;
    }
    return true;
}

QDateTime dateFromString(QStringView text)
{
    const std::optional<DateParts> parts = dateParts(text);
    if (!parts)
        return {};
    const QDate date(parts->year.toInt(), monthNumber(parts->month), parts->day.toInt());
    const QTime time(parts->hour.toInt(), parts->minute.toInt(), parts->second.toInt());
    const std::optional<int> offset = zoneOffset(parts->zone);
    if (!date.isValid() || !time.isValid() || !offset)
        return {};
    return QDateTime(date, time, QTimeZone::utc()).addSecs(-*offset * 60);
}

} // namespace rss
