#include "kit/regularexpressioncost.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The characters that extended mode ("x") skips between items.
bool isPatternWhiteSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == u' ' || c == 0x85 || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029;
}

// Ends of a comment in extended mode; any line end, so that no item is taken for commented out.
bool isLineEnd(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

qsizetype saturated(qsizetype count)
{
    constexpr qsizetype largestCount = qsizetype(1) << 30;
    return std::min(count, largestCount + 1);
}

// Walks the expression item by item, keeping for each open group the characters compared so
// far and those of its last item, which a following repeat multiplies.
class CostReader
{
public:
    explicit CostReader(QStringView text)
        : m_text(text)
    {
        m_groups.push_back({});
    }

    // Nothing once a construct that reads without steps is found.
    std::optional<qsizetype> read()
    {
        while (m_at < m_text.size() && !m_unbounded) {
            const char16_t c = at(m_at);
            if (group().extended && isPatternWhiteSpace(c)) {
                ++m_at;
            } else if (group().extended && c == u'#') {
                while (m_at < m_text.size() && !isLineEnd(at(m_at)))
                    ++m_at;
            } else if (c == u'\\') {
                readEscape();
            } else if (c == u'[') {
                readClass();
            } else if (c == u'(') {
                openGroup();
            } else if (c == u')') {
                closeGroup();
            } else if (c == u'|') {
                ++m_at;
                ++m_choices;
                endBranch();
            } else if (c == u'*' || c == u'+' || c == u'?') {
                ++m_at;
                repeat(c == u'+' ? 1 : 0);
            } else if (const auto minimum = countedRepeat()) {
                repeat(*minimum);
            } else {
                ++m_at;
                if (QChar::isHighSurrogate(c) && m_at < m_text.size() &&
                    QChar::isLowSurrogate(at(m_at)))
                    ++m_at;
                item(1);
            }
        }
        if (m_unbounded)
            return std::nullopt;
        return m_groups.front().compared();
    }

    // The "|" read.
    qsizetype choices() const { return m_choices; }

private:
    struct Group
    {
        bool extended = false;
        // Of the branch being read.
        qsizetype total = 0;
        qsizetype last = 0;
        qsizetype longestBranch = 0;

        // Each branch of an alternative is tried after a step of its own, so the longest one
        // counts.
        qsizetype compared() const { return std::max(longestBranch, total); }
    };

    void endBranch()
    {
        group().longestBranch = group().compared();
        group().total = 0;
        group().last = 0;
    }

    char16_t at(qsizetype i) const { return m_text[i].unicode(); }
    bool startsWith(QStringView prefix) const { return m_text.sliced(m_at).startsWith(prefix); }
    Group& group() { return m_groups.back(); }

    void item(qsizetype count)
    {
        group().total = saturated(group().total + count);
        group().last = count;
    }

    // A repeat of the last item: its fixed part is compared without a choice.
    void repeat(qsizetype minimum)
    {
        Group& current = group();
        const qsizetype times = std::max<qsizetype>(minimum, 1);
        const qsizetype repeated = saturated(current.last * times);
        current.total = saturated(current.total - current.last + repeated);
        current.last = repeated;
        skipExtendedSpace();
        if (m_at < m_text.size() && at(m_at) == u'+')
            m_unbounded = true;
        else if (m_at < m_text.size() && at(m_at) == u'?')
            ++m_at;
    }

    // "{n}", "{n,}" or "{n,m}" at the current place, read; any other brace is a character.
    std::optional<qsizetype> countedRepeat()
    {
        if (at(m_at) != u'{')
            return std::nullopt;
        qsizetype i = m_at + 1;
        qsizetype minimum = 0;
        const qsizetype digitsFrom = i;
        while (i < m_text.size() && isDigit(at(i)))
            minimum = saturated(minimum * 10 + (at(i++) - u'0'));
        if (i == digitsFrom || i >= m_text.size())
            return std::nullopt;
        if (at(i) == u',') {
            ++i;
            while (i < m_text.size() && isDigit(at(i)))
                ++i;
        }
        if (i >= m_text.size() || at(i) != u'}')
            return std::nullopt;
        m_at = i + 1;
        return minimum;
    }

    void skipExtendedSpace()
    {
        while (group().extended && m_at < m_text.size()) {
            if (isPatternWhiteSpace(at(m_at))) {
                ++m_at;
            } else if (at(m_at) == u'#') {
                while (m_at < m_text.size() && !isLineEnd(at(m_at)))
                    ++m_at;
            } else {
                break;
            }
        }
    }

    // Past a brace argument ("\x{...}", "\p{...}"), when one follows.
    void skipBraces()
    {
        if (m_at < m_text.size() && at(m_at) == u'{') {
            while (m_at < m_text.size() && at(m_at) != u'}')
                ++m_at;
            ++m_at;
        }
    }

    // An escape outside a character class: one character or class of characters, text quoted
    // up to "\E", or a back-reference or call.
    void readEscape()
    {
        ++m_at;
        if (m_at >= m_text.size())
            return;
        const char16_t c = at(m_at++);
        if ((c >= u'1' && c <= u'9') || c == u'g' || c == u'k') {
            m_unbounded = true;
        } else if (c == u'Q') {
            while (m_at < m_text.size() && !startsWith(u"\\E")) {
                ++m_at;
                item(1);
            }
            m_at += 2;
        } else if (c != u'E') {
            skipEscapeArgument(c);
            item(1);
        }
    }

    void skipEscapeArgument(char16_t escape)
    {
        if (escape == u'c') {
            ++m_at;
        } else if (escape == u'p' || escape == u'P') {
            if (m_at < m_text.size() && at(m_at) != u'{')
                ++m_at;
            skipBraces();
        } else if (escape == u'x' || escape == u'o' || escape == u'N') {
            skipBraces();
        }
    }

    // A character class: one character compared, whatever it lists.
    void readClass()
    {
        ++m_at;
        if (m_at < m_text.size() && at(m_at) == u'^')
            ++m_at;
        // A "]" first is one of the listed characters.
        if (m_at < m_text.size() && at(m_at) == u']')
            ++m_at;
        while (m_at < m_text.size() && at(m_at) != u']') {
            if (at(m_at) == u'\\') {
                m_at += 1;
                if (m_at < m_text.size() && at(m_at) == u'Q') {
                    while (m_at < m_text.size() && !startsWith(u"\\E"))
                        ++m_at;
                    m_at += 2;
                } else if (m_at < m_text.size()) {
                    skipEscapeArgument(at(m_at++));
                }
            } else if (startsWith(u"[:")) {
                const qsizetype end = m_text.indexOf(u":]", m_at + 2);
                m_at = end < 0 ? m_at + 1 : end + 2;
            } else {
                ++m_at;
            }
        }
        ++m_at;
        item(1);
    }

    void openGroup()
    {
        ++m_at;
        bool extended = group().extended;
        if (m_at < m_text.size() && at(m_at) == u'*') {
            // A backtracking verb or an assertion written with a name.
            m_unbounded = true;
            return;
        }
        if (m_at < m_text.size() && at(m_at) == u'?') {
            ++m_at;
            if (startsWith(u"#")) {
                const qsizetype end = m_text.indexOf(u')', m_at);
                m_at = end < 0 ? m_text.size() : end + 1;
                return;
            }
            if (startsWith(u":") || startsWith(u"|")) {
                ++m_at;
            } else if (startsWith(u"P<") ||
                       (startsWith(u"<") && !startsWith(u"<=") && !startsWith(u"<!"))) {
                m_at = m_text.indexOf(u'>', m_at) + 1;
            } else if (startsWith(u"'")) {
                m_at = m_text.indexOf(u'\'', m_at + 1) + 1;
            } else if (const auto options = readOptions(extended)) {
                if (*options == u')') {
                    // Settings for the rest of the enclosing group.
                    group().extended = extended;
                    return;
                }
            } else {
                // Lookaround, atomic groups, conditions, callouts, calls and references.
                m_unbounded = true;
                return;
            }
            if (m_at <= 0) {
                m_unbounded = true;
                return;
            }
        }
        m_groups.push_back({extended});
    }

    // Option letters up to ")" or ":", which is read and given back; nothing, with nothing
    // read, when the group is of another kind.
    std::optional<char16_t> readOptions(bool& extended)
    {
        qsizetype i = m_at;
        bool setting = true;
        bool changedExtended = extended;
        while (i < m_text.size() && (QChar::isLetter(at(i)) || at(i) == u'-' || at(i) == u'^')) {
            if (at(i) == u'^') {
                changedExtended = false;
            } else if (at(i) == u'-') {
                setting = false;
            } else if (at(i) == u'x') {
                changedExtended = setting;
            } else if (at(i) == u'P' || at(i) == u'R' || at(i) == u'C') {
                return std::nullopt;
            }
            ++i;
        }
        if (i >= m_text.size() || (at(i) != u')' && at(i) != u':'))
            return std::nullopt;
        extended = changedExtended;
        m_at = i + 1;
        return at(i);
    }

    void closeGroup()
    {
        ++m_at;
        if (m_groups.size() < 2)
            return;
        const qsizetype compared = group().compared();
        m_groups.pop_back();
        item(compared);
    }

    QStringView m_text;
    qsizetype m_at = 0;
    std::vector<Group> m_groups;
    qsizetype m_choices = 0;
    bool m_unbounded = false;
};

} // namespace

RegularExpressionCost::RegularExpressionCost(QStringView expression)
{
    CostReader reader(expression);
    const std::optional<qsizetype> compared = reader.read();
    m_readsWithoutSteps = !compared.has_value();
    m_comparedWithoutChoice = compared.value_or(0);
    m_choices = reader.choices();
}
