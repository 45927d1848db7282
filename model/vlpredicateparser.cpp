/*
 * Turns predicate text into a VLPredicate by recursive descent. parse() enters at parseOr(), which
 * descends through parseAnd(), parseNot() and parsePrimary() to a comparison of two expressions;
 * parentheses lead back up to parseOr(). The methods share one cursor, m_position, which moves
 * forward as tokens are consumed, and m_nextArgument, which hands out placeholder arguments in
 * text order. Failure travels as an empty optional (or -1 from parseOptions()), while fail() keeps
 * the reason. As neither cursor is rewound, a parser object serves a single parse.
 */
#include "model/vlpredicateparser.h"

#include <QDateTime>
#include <QTimeZone>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Decides both how far a key path runs and where a keyword ends. The dot counts, so "a.b" is one
// path and "no.items" does not begin with the constant NO.
bool isIdentifierCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$';
}

// Compared with a whole path, ignoring case, so "in" is refused as a key while "order.in" is
// accepted. The constants such as nil and YES are absent because parseExpression() tries them
// first; that leaves "#nil" readable as a key named nil.
const QStringList reservedWords{
    u"AND"_s,        u"OR"_s,       u"NOT"_s,           u"IN"_s,
    u"BEGINSWITH"_s, u"ENDSWITH"_s, u"CONTAINS"_s,      u"LIKE"_s,
    u"MATCHES"_s,    u"BETWEEN"_s,  u"ANY"_s,           u"SOME"_s,
    u"ALL"_s,        u"NONE"_s,     u"TRUEPREDICATE"_s, u"FALSEPREDICATE"_s};

} // namespace

// One level of the parser's recursion for as long as it lives; beyond the maximum the parse
// fails.
class VLPredicateParser::Recursion
{
public:
    // The count goes up even when the limit is passed, because the destructor takes one off in
    // either case. The creator must check tooDeep() and return before descending further.
    explicit Recursion(VLPredicateParser& parser)
        : m_parser(parser)
    {
        if (++m_parser.m_recursion > maximumRecursion)
            m_parser.fail(u"nested too deeply"_s);
    }
    ~Recursion() { --m_parser.m_recursion; }
    // A copy would decrement the shared count a second time.
    Recursion(const Recursion&) = delete;
    Recursion& operator=(const Recursion&) = delete;

    bool tooDeep() const { return m_parser.m_recursion > maximumRecursion; }

private:
    VLPredicateParser& m_parser;
};

VLPredicateParser::VLPredicateParser(const QString& text, const QVariantList& arguments)
    : m_text(text)
    , m_arguments(arguments)
{}

std::optional<VLPredicate> VLPredicateParser::parse(QString* error)
{
    // Stops at the first token that cannot continue a predicate, so success here does not mean
    // that the whole text was read; the atEnd() check turns "a = 1 b" into a failure.
    std::optional<VLPredicate> predicate = parseOr();
    if (predicate && !atEnd()) {
        fail(u"unexpected text"_s);
        predicate.reset();
    }
    // The recursion limit covers only what was nested in the text. A list passed as a %@ argument
    // brings its own levels without any recursion here, so the finished tree is measured too.
    if (predicate && predicate->nestingDepth() > maximumNesting) {
        fail(u"nested too deeply"_s);
        predicate.reset();
    }
    // The error text is written on failure only; after a success the caller's string is unchanged.
    if (!predicate && error)
        *error = m_error;
    return predicate;
}

// Tells whether a path can stand in the text as it is. Reading it back and comparing catches what
// would change meaning: "nil" becomes a constant, "IN" is reserved, "a-b" stops after "a", and "
// a" loses its blank.
bool VLPredicateParser::readsAsBareKeyPath(const QString& path)
{
    VLPredicateParser parser(path, {});
    const auto expression = parser.parseExpression();
    return expression && expression->isKeyPath && expression->path == path && parser.atEnd();
}

// OR binds loosest: "a = 1 OR b = 2 AND c = 3" becomes Or(a, And(b, c)). A chain is gathered into
// one flat node, and a lone part is returned unwrapped so that it adds no level to the tree.
std::optional<VLPredicate> VLPredicateParser::parseOr()
{
    QList<VLPredicate> parts;
    do {
        const auto part = parseAnd();
        if (!part)
            return std::nullopt;
        parts.append(*part);
    } while (consumeKeyword(u"OR") || consume(u"||"));
    return parts.size() == 1 ? parts.first() : VLPredicate::orPredicate(parts);
}

std::optional<VLPredicate> VLPredicateParser::parseAnd()
{
    QList<VLPredicate> parts;
    do {
        const auto part = parseNot();
        if (!part)
            return std::nullopt;
        parts.append(*part);
    } while (consumeKeyword(u"AND") || consume(u"&&"));
    return parts.size() == 1 ? parts.first() : VLPredicate::andPredicate(parts);
}

// NOT binds tighter than AND, so "NOT a = 1 AND b = 2" negates only the first comparison.
// Parentheses and repeated NOTs both pass through here, which is why the recursion is counted at
// this point.
std::optional<VLPredicate> VLPredicateParser::parseNot()
{
    const Recursion recursion(*this);
    if (recursion.tooDeep())
        return std::nullopt;
    skipBlanks();
    // The "!" of a "!=" is left unread, otherwise it would pass for a negation. The two-character
    // look reads right at m_position, so blanks must already be skipped.
    const bool negated =
        consumeKeyword(u"NOT") || (m_text.mid(m_position, 2) != u"!="_s && consume(u"!"));
    if (!negated)
        return parsePrimary();
    const auto operand = parseNot();
    if (!operand)
        return std::nullopt;
    return VLPredicate::notPredicate(*operand);
}

std::optional<VLPredicate> VLPredicateParser::parsePrimary()
{
    // Parentheses group whole predicates, not expressions: "(a) = 1" fails at the ")" for want of
    // an operator.
    if (consume(u"(")) {
        const auto inner = parseOr();
        if (!inner)
            return std::nullopt;
        if (!consume(u")")) {
            fail(u"missing )"_s);
            return std::nullopt;
        }
        return inner;
    }
    if (consumeKeyword(u"TRUEPREDICATE"))
        return VLPredicate::truePredicate();
    if (consumeKeyword(u"FALSEPREDICATE"))
        return VLPredicate::falsePredicate();
    return parseComparison();
}

std::optional<VLPredicate> VLPredicateParser::parseComparison()
{
    // ALL and NONE have no branch here; being reserved words, they fail in parseExpression()
    // instead of being taken for key paths.
    const bool any = consumeKeyword(u"ANY") || consumeKeyword(u"SOME");
    const auto left = parseExpression();
    if (!left)
        return std::nullopt;
    const auto op = parseOperator();
    if (!op)
        return std::nullopt;
    const int options = parseOptions();
    if (options < 0)
        return std::nullopt;
    const auto right = parseExpression();
    if (!right)
        return std::nullopt;
    return VLPredicate::comparison(*left, *op, *right, options, any);
}

std::optional<VLPredicate::Operator> VLPredicateParser::parseOperator()
{
    using O = VLPredicate::Operator;
    // Tried in order, so a symbol must come before any shorter one that begins it. With "<" ahead
    // of "<=", the text "a <= 1" would leave "= 1" to be read as the right side.
    static const QList<std::pair<QString, O>> symbols{
        {u"=="_s, O::Equal},       {u"=<"_s, O::LessOrEqual},    {u"=>"_s, O::GreaterOrEqual},
        {u"<="_s, O::LessOrEqual}, {u">="_s, O::GreaterOrEqual}, {u"!="_s, O::NotEqual},
        {u"<>"_s, O::NotEqual},    {u"="_s, O::Equal},           {u"<"_s, O::Less},
        {u">"_s, O::Greater},
    };
    // Order does not matter here, since consumeKeyword() matches whole words only.
    static const QList<std::pair<QString, O>> keywords{
        {u"BEGINSWITH"_s, O::BeginsWith}, {u"ENDSWITH"_s, O::EndsWith},
        {u"CONTAINS"_s, O::Contains},     {u"LIKE"_s, O::Like},
        {u"MATCHES"_s, O::Matches},       {u"IN"_s, O::In},
        {u"BETWEEN"_s, O::Between},
    };
    for (const auto& [symbol, op] : symbols) {
        if (consume(symbol))
            return op;
    }
    for (const auto& [keyword, op] : keywords) {
        if (consumeKeyword(keyword))
            return op;
    }
    fail(u"expected a comparison operator"_s);
    return std::nullopt;
}

// Returns the option bits, or -1 on failure, since 0 is the valid result for no options. "[cd]"
// gives 1 | 2 = 3.
int VLPredicateParser::parseOptions()
{
    // Blanks are deliberately not skipped: the bracket must touch the operator, as in LIKE[c]. In
    // "LIKE [c]" it is left for parseExpression(), which rejects it.
    if (m_position >= m_text.size() || m_text.at(m_position) != u'[')
        return VLPredicate::NoOptions;
    const qsizetype end = m_text.indexOf(u']', m_position);
    if (end < 0) {
        fail(u"missing ]"_s);
        return -1;
    }
    int options = VLPredicate::NoOptions;
    // The letters n and l are accepted without setting a bit.
    for (const QChar c : QStringView(m_text).sliced(m_position + 1, end - m_position - 1)) {
        if (c.toLower() == u'c')
            options |= VLPredicate::CaseInsensitive;
        else if (c.toLower() == u'd')
            options |= VLPredicate::DiacriticInsensitive;
        else if (c.toLower() != u'n' && c.toLower() != u'l') {
            fail(u"unknown option"_s);
            return -1;
        }
    }
    m_position = end + 1;
    return options;
}

std::optional<VLPredicate::Expression> VLPredicateParser::parseExpression()
{
    // Lists nest through this method, from parseConstant() back to here for each element, without
    // passing parseNot(), so they need their own count.
    const Recursion recursion(*this);
    if (recursion.tooDeep())
        return std::nullopt;
    skipBlanks();
    if (atEnd()) {
        fail(u"expected an expression"_s);
        return std::nullopt;
    }
    const QChar c = m_text.at(m_position);
    if (c == u'%')
        return parsePlaceholder();
    if (c.isLetter() || c == u'_' || c == u'$' || c == u'#') {
        if (const auto keyword = parseKeywordConstant())
            return VLPredicate::Expression::constant(*keyword);
        // An empty result from parseKeywordConstant() means either no keyword or a malformed CAST.
        // Only the recorded error tells them apart, which works because the first failure ends the
        // parse.
        if (!m_error.isEmpty())
            return std::nullopt;
        // A leading # comes after the constant check and thereby lets a key bear a constant's
        // name. Reserved words are refused even with it, and no blank may follow it.
        consume(u"#");
        const QString path = parseIdentifier();
        if (path.isEmpty() || reservedWords.contains(path, Qt::CaseInsensitive)) {
            fail(u"expected a key path"_s);
            return std::nullopt;
        }
        return VLPredicate::Expression::keyPath(path);
    }
    const auto constant = parseConstant();
    if (!constant)
        return std::nullopt;
    return VLPredicate::Expression::constant(*constant);
}

// The specifier only marks the place: a numeric one neither converts nor checks its argument,
// which becomes the constant as given.
std::optional<VLPredicate::Expression> VLPredicateParser::parsePlaceholder()
{
    static const QStringList numberSpecifiers{u"%lld"_s, u"%llu"_s, u"%ld"_s, u"%li"_s, u"%lu"_s,
                                              u"%lf"_s,  u"%d"_s,   u"%i"_s,  u"%u"_s,  u"%f"_s};
    const bool keyPath = consume(u"%K");
    const bool object = !keyPath && consume(u"%@");
    bool number = false;
    for (qsizetype i = 0; !keyPath && !object && !number && i < numberSpecifiers.size(); ++i)
        number = consume(numberSpecifiers.at(i));
    if (!keyPath && !object && !number) {
        fail(u"unknown placeholder"_s);
        return std::nullopt;
    }
    if (m_nextArgument >= m_arguments.size()) {
        fail(u"missing argument"_s);
        return std::nullopt;
    }
    const QVariant argument = m_arguments.at(m_nextArgument++);
    // A path from %K skips the identifier and reserved-word checks, so it can name keys that
    // cannot be written bare.
    if (keyPath)
        return VLPredicate::Expression::keyPath(argument.toString());
    return VLPredicate::Expression::constant(argument);
}

std::optional<QVariant> VLPredicateParser::parseKeywordConstant()
{
    // A null QVariant inside the optional is the constant nil, distinct from the empty optional
    // that means no constant was read.
    if (consumeKeyword(u"nil") || consumeKeyword(u"null"))
        return QVariant();
    if (consumeKeyword(u"TRUE") || consumeKeyword(u"YES"))
        return QVariant(true);
    if (consumeKeyword(u"FALSE") || consumeKeyword(u"NO"))
        return QVariant(false);
    if (!consumeKeyword(u"CAST"))
        return std::nullopt;
    // CAST(<seconds since the reference date>, "NSDate")
    std::optional<QVariant> seconds;
    if (!consume(u"(") || !(seconds = parseNumber()) || !consume(u",")) {
        fail(u"malformed CAST"_s);
        return std::nullopt;
    }
    skipBlanks();
    const auto type = parseQuotedText();
    if (!type || *type != u"NSDate"_s || !consume(u")")) {
        fail(u"malformed CAST"_s);
        return std::nullopt;
    }
    // "CAST(0.5, ...)" gives 978307200.5 seconds since 1970, hence 978307200500 ms. Rounding to
    // the nearest millisecond, not truncating, absorbs small floating-point errors in the product.
    const double sinceEpoch = seconds->toDouble() + double(VLPredicate::referenceDateOffset);
    const auto msecs = qint64(std::llround(sinceEpoch * 1000.0));
    return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()));
}

// Reads the character at m_position unchecked, so the caller must have skipped blanks and ruled
// out the end of the text.
std::optional<QVariant> VLPredicateParser::parseConstant()
{
    const QChar c = m_text.at(m_position);
    if (c == u'"' || c == u'\'') {
        const auto text = parseQuotedText();
        return text ? std::optional<QVariant>(*text) : std::nullopt;
    }
    if (consume(u"{")) {
        QVariantList elements;
        if (consume(u"}"))
            return elements;
        do {
            // Elements go through parseExpression() so that placeholders and nested lists work
            // inside braces; key paths get through as well and are refused below.
            const auto element = parseExpression();
            if (!element)
                return std::nullopt;
            if (element->isKeyPath) {
                fail(u"a list holds constants only"_s);
                return std::nullopt;
            }
            elements.append(element->value);
        } while (consume(u","));
        if (!consume(u"}")) {
            fail(u"missing }"_s);
            return std::nullopt;
        }
        return elements;
    }
    return parseNumber();
}

// Expects the quote right at m_position and skips no blanks itself. The cursor moves only once the
// closing quote is found, so errors point at the opening one.
std::optional<QString> VLPredicateParser::parseQuotedText()
{
    const QChar quote = m_position < m_text.size() ? m_text.at(m_position) : QChar();
    if (quote != u'"' && quote != u'\'') {
        fail(u"expected a quoted text"_s);
        return std::nullopt;
    }
    QString text;
    for (qsizetype i = m_position + 1; i < m_text.size(); ++i) {
        QChar c = m_text.at(i);
        if (c == quote) {
            m_position = i + 1;
            return text;
        }
        // An escaped character without a special meaning stands for itself, which is how quotes
        // and backslashes get into a text.
        if (c == u'\\' && i + 1 < m_text.size()) {
            c = m_text.at(++i);
            if (c == u'n')
                c = u'\n';
            else if (c == u'r')
                c = u'\r';
            else if (c == u't')
                c = u'\t';
            else if (c == u'u' && i + 4 < m_text.size()) {
                bool ok = false;
                c = QChar(m_text.mid(i + 1, 4).toUShort(&ok, 16));
                // Leaves the whole loop, so bad hex digits are reported as an unterminated text.
                if (!ok)
                    break;
                i += 4;
            }
        }
        text += c;
    }
    fail(u"unterminated text"_s);
    return std::nullopt;
}

std::optional<QVariant> VLPredicateParser::parseNumber()
{
    skipBlanks();
    qsizetype end = m_position;
    if (end < m_text.size() && (m_text.at(end) == u'-' || m_text.at(end) == u'+'))
        ++end;
    bool real = false;
    while (end < m_text.size() && (m_text.at(end).isDigit() || m_text.at(end) == u'.' ||
                                   m_text.at(end).toLower() == u'e')) {
        real = real || !m_text.at(end).isDigit();
        // An exponent may carry a sign.
        if (m_text.at(end).toLower() == u'e' && end + 1 < m_text.size() &&
            (m_text.at(end + 1) == u'-' || m_text.at(end + 1) == u'+'))
            ++end;
        ++end;
    }
    const QString digits = m_text.mid(m_position, end - m_position);
    bool ok = false;
    QVariant number;
    // Signed comes first, then unsigned, so 9223372036854775808, one past the signed maximum,
    // stays an exact integer. With no digits at all, each conversion fails and the error below is
    // reported.
    if (!real) {
        number = digits.toLongLong(&ok);
        if (!ok)
            number = digits.toULongLong(&ok);
    }
    // Integers beyond 64 bits, such as the digits printed for a large real, read as reals.
    if (!ok)
        number = digits.toDouble(&ok);
    if (!ok) {
        fail(u"expected a constant"_s);
        return std::nullopt;
    }
    m_position = end;
    return number;
}

QString VLPredicateParser::parseIdentifier()
{
    const qsizetype start = m_position;
    while (m_position < m_text.size() && isIdentifierCharacter(m_text.at(m_position)))
        ++m_position;
    return m_text.mid(start, m_position - start);
}

void VLPredicateParser::skipBlanks()
{
    while (m_position < m_text.size() && m_text.at(m_position).isSpace())
        ++m_position;
}

bool VLPredicateParser::atEnd()
{
    skipBlanks();
    return m_position >= m_text.size();
}

// Blanks stay skipped even when the symbol does not match. Nothing is checked after the symbol, so
// words must go through consumeKeyword() instead.
bool VLPredicateParser::consume(QStringView symbol)
{
    skipBlanks();
    if (!QStringView(m_text).sliced(m_position).startsWith(symbol))
        return false;
    m_position += symbol.size();
    return true;
}

bool VLPredicateParser::consumeKeyword(QStringView keyword)
{
    skipBlanks();
    const QStringView rest = QStringView(m_text).sliced(m_position);
    if (!rest.startsWith(keyword, Qt::CaseInsensitive))
        return false;
    // Without this check "order = 1" would be read as OR followed by "der".
    if (rest.size() > keyword.size() && isIdentifierCharacter(rest.at(keyword.size())))
        return false;
    m_position += keyword.size();
    return true;
}

// The first reason wins, as it lies closest to the cause; callers further out may report again
// without effect. The position is the cursor's, counted from 0.
void VLPredicateParser::fail(const QString& reason)
{
    if (m_error.isEmpty())
        m_error = u"Unable to parse the predicate at position %1: %2"_s.arg(m_position).arg(reason);
}
