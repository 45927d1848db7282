#include "kit/datepatterntranslator.h"

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Both pattern kinds quote literal text alike ('' is a quote): quoted parts are copied as they
// are, other characters that are not ASCII letters too, and each run of one repeated letter is
// replaced by what mapRun gives for the letter, the run's length and the letter of the run
// right before it (0 when something else came between).
using RunMapper = std::function<QString(char16_t letter, qsizetype count, char16_t previous)>;

QString translate(QStringView pattern, const RunMapper& mapRun)
{
    QString result;
    result.reserve(pattern.size() + 4);
    char16_t previous = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] != u'\'')
                ++end;
            end = std::min(end + 1, pattern.size());
            result += pattern.mid(i, end - i);
            previous = 0;
            i = end;
        } else if (isAsciiLetter(c)) {
            qsizetype end = i + 1;
            while (end < pattern.size() && pattern[end] == c)
                ++end;
            result += mapRun(c.unicode(), end - i, previous);
            previous = c.unicode();
            i = end;
        } else {
            result += c;
            previous = 0;
            ++i;
        }
    }
    return result;
}

QString repeated(char16_t letter, qsizetype count)
{
    return QString(count, QChar(letter));
}

bool hasQtAmPm(QStringView qtFormat)
{
    bool found = false;
    translate(qtFormat, [&found](char16_t letter, qsizetype, char16_t) {
        found = found || letter == u'A' || letter == u'a';
        return QString();
    });
    return found;
}

} // namespace

QString DatePatternTranslator::toQt(QStringView fieldSymbols)
{
    return translate(fieldSymbols, [](char16_t letter, qsizetype count, char16_t) -> QString {
        switch (letter) {
        case u'y':
        case u'Y':
        case u'u':
            return count == 2 ? u"yy"_s : u"yyyy"_s;
        case u'M':
        case u'L':
            return repeated(u'M', std::min<qsizetype>(count, 4));
        case u'd':
            return repeated(u'd', std::min<qsizetype>(count, 2));
        case u'E':
        case u'e':
        case u'c':
            return count >= 4 ? u"dddd"_s : u"ddd"_s;
        case u'a':
            return u"AP"_s;
        case u'h':
        case u'K':
            return repeated(u'h', std::min<qsizetype>(count, 2));
        case u'H':
        case u'k':
            return repeated(u'H', std::min<qsizetype>(count, 2));
        case u'm':
        case u's':
            return repeated(letter, std::min<qsizetype>(count, 2));
        case u'S':
            return count == 1 ? u"z"_s : u"zzz"_s;
        case u'z':
        case u'Z':
        case u'v':
        case u'V':
        case u'O':
        case u'X':
        case u'x':
            return u"t"_s;
        default:
            return {};
        }
    });
}

QString DatePatternTranslator::fromQt(QStringView qtFormat)
{
    // Qt's h is a 12-hour field only when the format shows AM or PM.
    const bool twelveHour = hasQtAmPm(qtFormat);
    return translate(
        qtFormat, [twelveHour](char16_t letter, qsizetype count, char16_t previous) -> QString {
            switch (letter) {
            case u'd':
                if (count <= 2)
                    return repeated(u'd', count);
                return count == 3 ? u"EEE"_s : u"EEEE"_s;
            case u'M':
                return repeated(u'M', std::min<qsizetype>(count, 4));
            case u'y':
                return count <= 2 ? u"yy"_s : u"yyyy"_s;
            case u'h':
                return repeated(twelveHour ? u'h' : u'H', std::min<qsizetype>(count, 2));
            case u'H':
            case u'm':
            case u's':
                return repeated(letter, std::min<qsizetype>(count, 2));
            case u'z':
                return count == 1 ? u"S"_s : u"SSS"_s;
            case u'A':
            case u'a':
                return u"a"_s;
            case u'P':
            case u'p':
                // The second letter of "AP" or "ap".
                if (previous == u'A' || previous == u'a')
                    return {};
                return u"'"_s + repeated(letter, count) + u"'"_s;
            case u't':
                return u"z"_s;
            default:
                // Other letters are literal text in Qt's formats.
                return u"'"_s + repeated(letter, count) + u"'"_s;
            }
        });
}
