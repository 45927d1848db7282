/*
 * Builds, prints and evaluates trees of conditions. The factories fill nodes that are constant
 * once handed out, and comparison() prepares whatever depends on a constant right side alone: its
 * folded text, list elements, value set, pattern or plain number. Evaluation walks the tree, reads
 * values from a Context by key path, and tries the integer and date shortcut before the general
 * compare(), which passes two texts on to compareTexts(). Comparing is charged to VLMatchBudget as
 * it goes, and a refused charge makes that comparison false. Texts on both sides must be folded
 * with the same options before they meet.
 */
#include "model/vlpredicate.h"

#include "model/vlpredicateparser.h"
#include "model/vlsortdescriptor.h"
#include "model/vltextpattern.h"
#include "model/vlvalueset.h"

#include "kit/textsearch.h"

#include <QDateTime>
#include <QSequentialIterable>
#include <QTimeZone>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Whether the character at the index is no mark that orders with those before it, nor the
// second half of one: decomposing the text before it and from it gives the text's decomposition.
bool startsDecomposition(const QString& text, qsizetype index)
{
    const QChar unit = text.at(index);
    if (unit.isLowSurrogate())
        return false;
    // A pair is judged by its whole code point, because neither half tells the combining class of
    // the character.
    if (unit.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::combiningClass(QChar::surrogateToUcs4(unit, text.at(index + 1))) == 0;
    return unit.combiningClass() == 0;
}

// The characters beyond ASCII up to the end of Latin Extended Additional: the Latin, Greek and
// Cyrillic letters and the combining marks that most texts with diacritics are made of.
constexpr char16_t firstTabled = 0x80;
// Both ends are included, so the table has 0x1EFF - 0x80 + 1 = 7808 entries of two bytes each.
constexpr char16_t lastTabled = 0x1EFF;
using CharacterFolds = std::array<char16_t, lastTabled - firstTabled + 1>;
// In the table: a character that folding drops, and one the table cannot fold alone.
constexpr char16_t droppedCharacter = 0xFFFF;
// Zero is free for this use: U+0000 is ASCII and never reaches the table.
constexpr char16_t untabledCharacter = 0;

// For each tabled character, what decomposing it and dropping its marks leaves, found once by
// decomposing it, when that is no character or one that decomposing a text never moves.
const CharacterFolds& characterFolds()
{
    // Built at the first call; the language has other threads wait until a static local is
    // initialised, so it is filled once.
    static const CharacterFolds folds = [] {
        // Starts out all zero, so a character that the loop leaves unset reads as
        // untabledCharacter.
        CharacterFolds made{};
        for (char16_t c = firstTabled; c <= lastTabled; ++c) {
            QString kept;
            // For example, U+00E9 decomposes to e and U+0301; the mark goes and e is stored.
            // U+0301 on its own leaves nothing and is stored as droppedCharacter.
            for (const QChar part : QString(QChar(c)).normalized(QString::NormalizationForm_D)) {
                if (part.category() != QChar::Mark_NonSpacing)
                    kept.append(part);
            }
            if (kept.isEmpty())
                made[c - firstTabled] = droppedCharacter;
            else if (kept.size() == 1 && kept.front().combiningClass() == 0)
                made[c - firstTabled] = kept.front().unicode();
        }
        return made;
    }();
    return folds;
}

// The text folded a character at a time through the table: when each character is ASCII or
// tabled, decomposing moves no character that stays, so that this is what decomposing the whole
// text gives. Nothing for any other text.
std::optional<QString> foldedByTable(const QString& text)
{
    const CharacterFolds& folds = characterFolds();
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < firstTabled) {
            folded.append(c);
            continue;
        }
        // A unit past the table, surrogate halves included, counts as untabled. One such unit
        // gives up the whole text, because a mark out there could have to change places with its
        // neighbours.
        const char16_t fold = unit <= lastTabled ? folds[unit - firstTabled] : untabledCharacter;
        if (fold == untabledCharacter)
            return std::nullopt;
        if (fold != droppedCharacter)
            folded.append(QChar(fold));
    }
    return folded;
}

// The text decomposed a piece at a time, its marks dropped.
QString foldedByPieces(const QString& text)
{
    // Decomposing takes time that grows faster than the text: it goes a piece at a time, each
    // ending before a character that starts a decomposition of its own, so that it is the same.
    // A run of marks is cut into short pieces too: decomposing orders the marks of a run, in
    // time that grows with its square, and the marks go, so their order does not matter.
    constexpr qsizetype pieceLength = 256;
    constexpr qsizetype marksPieceLength = 32;
    QString folded;
    folded.reserve(text.size());
    for (qsizetype start = 0; start < text.size();) {
        // A piece that begins inside a run of marks is kept short, others may be long. A letter
        // followed by 300 marks goes as units 0 to 288 and then 288 to 301.
        const qsizetype length = startsDecomposition(text, start) ? pieceLength : marksPieceLength;
        qsizetype end = std::min(start + length, text.size());
        // The end may move on by at most 32 units in search of a clean cut. Without this limit a
        // long run of marks would end up in a single piece.
        const qsizetype longest = std::min(end + marksPieceLength, text.size());
        while (end < longest && !startsDecomposition(text, end))
            ++end;
        // Never between the halves of a character beyond the first plane.
        if (end < text.size() && text.at(end).isLowSurrogate())
            ++end;
        TextWorkCounter::addDecomposed(end - start);
        const QString decomposed =
            QStringView(text).sliced(start, end - start).toString().normalized(
                QString::NormalizationForm_D);
        // The same test as in characterFolds(), so both ways fold alike. What was decomposed stays
        // so: a Hangul syllable is left as its separate letters, which does no harm as long as
        // both sides are folded.
        for (const QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        }
        start = end;
    }
    return folded;
}

} // namespace

QString VLPredicate::foldedText(const QString& text, int options)
{
    TextWorkCounter::addFold();
    // Case is compared case-insensitively instead of folded: the same simple case folding,
    // without a copy of the text.
    if (!(options & VLPredicate::DiacriticInsensitive))
        return text;
    // ASCII has neither marks nor decompositions, so the most common texts come back without a new
    // copy being built.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text;
    // The table gives up on the first character it cannot fold alone; only then is the cost of a
    // real decomposition paid.
    if (std::optional<QString> folded = foldedByTable(text))
        return *std::move(folded);
    return foldedByPieces(text);
}

// Accepts every key, so evaluate() turns no key path away on this account.
bool VLPredicate::Context::knowsKey(const QString&)
{
    return true;
}

// Reads the value and folds its text anew at each call; a value that is not a text is folded in
// the form toString() gives it.
QString VLPredicate::Context::foldedText(const QString& keyPath, int options)
{
    return VLPredicate::foldedText(value(keyPath).toString(), options);
}

namespace {

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isList(const QVariant& value)
{
    // Texts and byte arrays are ruled out by type before conversion is considered, so they are
    // compared whole and not as sequences of characters.
    return value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray &&
           value.canConvert<QVariantList>();
}

// Expects a value that isList() accepts. Going through the iterable lets a QStringList or another
// registered container serve as well as a QVariantList.
QVariantList listOf(const QVariant& value)
{
    QVariantList list;
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    for (const QVariant& element : iterable)
        list.append(element);
    return list;
}

// Has to name the operators that preparedPattern() tells apart, since that function takes anything
// else for a regular expression.
bool hasTextPattern(VLPredicate::Operator op)
{
    using O = VLPredicate::Operator;
    return op == O::Like || op == O::Matches || op == O::Contains || op == O::In;
}

// The prepared pattern of a LIKE, MATCHES, CONTAINS or IN comparison with a text.
VLTextPattern preparedPattern(VLPredicate::Operator op, const QString& pattern,
                              Qt::CaseSensitivity caseSensitivity)
{
    switch (op) {
    case VLPredicate::Operator::Like:
        return VLTextPattern::wildcards(pattern, caseSensitivity);
    case VLPredicate::Operator::Contains:
        return VLTextPattern::contained(pattern, caseSensitivity);
    // Here the roles are swapped against CONTAINS: in "ab" IN "cabin" the constant is the text
    // searched, and the value is what is looked for.
    case VLPredicate::Operator::In:
        return VLTextPattern::within(pattern, caseSensitivity);
    // Only MATCHES arrives here, as both callers pass none but the four pattern operators.
    default:
        return VLTextPattern::regularExpression(pattern, caseSensitivity);
    }
}

QString quoted(const QString& text)
{
    // The quote and the backslash would otherwise end or change the literal: a"b is written as
    // "a\"b".
    QString result = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            result += u"\\\""_s;
            break;
        case u'\\':
            result += u"\\\\"_s;
            break;
        case u'\n':
            result += u"\\n"_s;
            break;
        case u'\r':
            result += u"\\r"_s;
            break;
        case u'\t':
            result += u"\\t"_s;
            break;
        default:
            result += c;
        }
    }
    return result + u'"';
}

QString constantFormat(const QVariant& value)
{
    // A null text is still a text and is written as "", because nil would turn the comparison into
    // a test for a missing value.
    if (vl::isNullValue(value) && !isText(value))
        return u"nil"_s;
    switch (value.typeId()) {
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        // Writes the fewest digits that read back to the same double, so 0.1 stays 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        // Milliseconds since 1970 become seconds from the reference date. A date one and a half
        // seconds after it is written as CAST(1.500000, "NSDate").
        const double seconds = double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 -
                               double(VLPredicate::referenceDateOffset);
        return u"CAST(%1, \"NSDate\")"_s.arg(seconds, 0, 'f', 6);
    }
    default:
        break;
    }
    if (isList(value)) {
        QStringList elements;
        // Elements are written by the same function, so nested lists come out nested: {1, {2, 3}}.
        for (const QVariant& element : listOf(value))
            elements.append(constantFormat(element));
        return u"{"_s + elements.join(u", "_s) + u'}';
    }
    return value.toString();
}

QString operatorFormat(VLPredicate::Operator op)
{
    using O = VLPredicate::Operator;
    switch (op) {
    case O::Less:
        return u"<"_s;
    case O::LessOrEqual:
        return u"<="_s;
    case O::Greater:
        return u">"_s;
    case O::GreaterOrEqual:
        return u">="_s;
    case O::Equal:
        return u"=="_s;
    case O::NotEqual:
        return u"!="_s;
    case O::Matches:
        return u"MATCHES"_s;
    case O::Like:
        return u"LIKE"_s;
    case O::BeginsWith:
        return u"BEGINSWITH"_s;
    case O::EndsWith:
        return u"ENDSWITH"_s;
    case O::In:
        return u"IN"_s;
    case O::Contains:
        return u"CONTAINS"_s;
    case O::Between:
        return u"BETWEEN"_s;
    }
    return {};
}

QString optionsFormat(int options)
{
    QString text;
    if (options & VLPredicate::CaseInsensitive)
        text += u'c';
    if (options & VLPredicate::DiacriticInsensitive)
        text += u'd';
    // Both flags give [cd], which turns CONTAINS into CONTAINS[cd]; without flags no brackets are
    // written.
    return text.isEmpty() ? text : u"["_s + text + u']';
}

QString keyPathFormat(const QString& path)
{
    // The parser itself is asked, so writing and reading agree on which paths need the leading #.
    return VLPredicateParser::readsAsBareKeyPath(path) ? path : QString(u'#' + path);
}

int listDepth(const QVariant& value)
{
    if (!isList(value))
        return 0;
    // A plain value has depth 0, an empty list 1, and {1, {2}} has 2.
    int deepest = 0;
    for (const QVariant& element : listOf(value))
        deepest = std::max(deepest, listDepth(element));
    return deepest + 1;
}

QString expressionFormat(const VLPredicate::Expression& expression)
{
    return expression.isKeyPath ? keyPathFormat(expression.path) : constantFormat(expression.value);
}

} // namespace

bool VLPredicate::Expression::operator==(const Expression& other) const
{
    // Path and value are both compared whatever the kind, so the one that is not in use has to be
    // equal too.
    return isKeyPath == other.isKeyPath && path == other.path && value == other.value;
}

struct VLPredicate::Node
{
    // The defaults make an untouched node the true predicate, and truePredicate() relies on that.
    Type type = Type::True;
    QList<VLPredicate> subpredicates;
    Expression left;
    Expression right;
    Operator op = Operator::Equal;
    int options = NoOptions;
    bool any = false;
    // Prepared once: the folded text constant, the elements of a list constant, those of IN
    // as a set, and the pattern of LIKE, MATCHES, CONTAINS and IN with a text.
    QVariant foldedRight;
    // Holds the elements with their texts folded. BETWEEN takes its bounds from here, and the
    // value set is made from it.
    QVariantList constantList;
    std::optional<VLValueSet> valueSet;
    // Other keeps fastOrder() from using constantNumber, which is meaningful only for the two
    // remaining kinds.
    enum class ConstantKind { Other, Integer, Date } constantKind = ConstantKind::Other;
    // An integer constant, or a date constant in milliseconds since 1970.
    qint64 constantNumber = 0;
    // Absent when the right side is a key path: the pattern then differs from record to record and
    // is made in compareTexts().
    std::optional<VLTextPattern> pattern;

    // The order of an integer or date value against an integer or date constant without
    // the general comparison; nothing when another path must decide.
    std::optional<int> fastOrder(const QVariant& value) const;
    bool orders(int order) const { return VLPredicate::orders(op, order); }
    // foldedValue, when given, is the value's text already folded for the options.
    bool compare(const QVariant& value, const QVariant& other,
                 const QString* foldedValue = nullptr) const;
    bool compareTexts(const QString& folded, const QString& other) const;
    Qt::CaseSensitivity caseSensitivity() const
    {
        return options & CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    }
    bool equals(const QVariant& value, const QVariant& other) const;
    bool evaluate(Context& context) const;
};

// Goes through the true predicate so that a default-made predicate has a node too; the accessors
// read m_node without testing it.
VLPredicate::VLPredicate()
    : VLPredicate(truePredicate())
{}

VLPredicate::VLPredicate(std::shared_ptr<const Node> node)
    : m_node(std::move(node))
{}

VLPredicate VLPredicate::truePredicate()
{
    // All true predicates share this node, which is possible because it is constant.
    static const auto node = std::make_shared<const Node>();
    return VLPredicate(node);
}

VLPredicate VLPredicate::falsePredicate()
{
    auto node = std::make_shared<Node>();
    node->type = Type::False;
    return VLPredicate(std::move(node));
}

VLPredicate VLPredicate::andPredicate(const QList<VLPredicate>& subpredicates)
{
    auto node = std::make_shared<Node>();
    node->type = Type::And;
    node->subpredicates = subpredicates;
    return VLPredicate(std::move(node));
}

VLPredicate VLPredicate::orPredicate(const QList<VLPredicate>& subpredicates)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Or;
    node->subpredicates = subpredicates;
    return VLPredicate(std::move(node));
}

VLPredicate VLPredicate::notPredicate(const VLPredicate& subpredicate)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Not;
    node->subpredicates = {subpredicate};
    return VLPredicate(std::move(node));
}

VLPredicate VLPredicate::comparison(const Expression& left, Operator op, const Expression& right,
                                    int options, bool any)
{
    auto node = std::make_shared<Node>();
    node->type = Type::Comparison;
    node->left = left;
    node->op = op;
    node->right = right;
    node->options = options;
    node->any = any;
    // Only constants are prepared. For a key path foldedRight stays empty, and evaluate() fetches
    // the right value for each record instead.
    if (!right.isKeyPath && isText(right.value)) {
        const QString folded = foldedText(right.value.toString(), options);
        node->foldedRight = folded;
        // The pattern is made from the folded constant because it will meet folded values. Case is
        // not folded but handed over as case sensitivity.
        if (hasTextPattern(op))
            node->pattern = preparedPattern(op, folded, node->caseSensitivity());
    } else if (!right.isKeyPath) {
        node->foldedRight = right.value;
        if (isList(right.value)) {
            for (const QVariant& element : listOf(right.value)) {
                node->constantList.append(
                    isText(element) ? QVariant(foldedText(element.toString(), options)) : element);
            }
            // Only IN looks values up, so other operators with a list go without the set.
            if (op == Operator::In)
                node->valueSet.emplace(node->constantList, options);
        }
        const int type = right.value.typeId();
        // Each of these types fits a qint64 without loss. A quint64 or a double may not, so such
        // constants stay Other and take the general comparison.
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt) {
            node->constantKind = Node::ConstantKind::Integer;
            node->constantNumber = right.value.toLongLong();
        } else if (type == QMetaType::QDateTime && right.value.toDateTime().isValid()) {
            // An invalid date has no position in time to compare, so it stays Other.
            node->constantKind = Node::ConstantKind::Date;
            node->constantNumber = right.value.toDateTime().toMSecsSinceEpoch();
        }
    }
    return VLPredicate(std::move(node));
}

std::optional<VLPredicate> VLPredicate::fromFormat(const QString& format,
                                                   const QVariantList& arguments, QString* error)
{
    return VLPredicateParser(format, arguments).parse(error);
}

VLPredicate::Type VLPredicate::type() const
{
    return m_node->type;
}

bool VLPredicate::isCompound() const
{
    return m_node->type == Type::And || m_node->type == Type::Or || m_node->type == Type::Not;
}

QList<VLPredicate> VLPredicate::subpredicates() const
{
    return m_node->subpredicates;
}

VLPredicate::Operator VLPredicate::comparisonOperator() const
{
    return m_node->op;
}

VLPredicate::Expression VLPredicate::leftExpression() const
{
    return m_node->left;
}

VLPredicate::Expression VLPredicate::rightExpression() const
{
    return m_node->right;
}

int VLPredicate::options() const
{
    return m_node->options;
}

bool VLPredicate::isAny() const
{
    return m_node->any;
}

const VLTextPattern* VLPredicate::textPattern() const
{
    // The pointer leads into the shared node, so it lasts only while some predicate still holds
    // that node. The same goes for valueSet().
    return m_node->pattern ? &*m_node->pattern : nullptr;
}

const VLValueSet* VLPredicate::valueSet() const
{
    return m_node->valueSet ? &*m_node->valueSet : nullptr;
}

int VLPredicate::nestingDepth() const
{
    const Node& node = *m_node;
    // Nested list constants count as depth as well: NOT (a == 1 AND b IN {1, 2}) has 1 for the
    // list, 2 with AND and 3 with NOT.
    if (node.type == Type::Comparison)
        return std::max(listDepth(node.left.value), listDepth(node.right.value));
    int deepest = 0;
    for (const VLPredicate& sub : node.subpredicates)
        deepest = std::max(deepest, sub.nestingDepth());
    return isCompound() ? deepest + 1 : deepest;
}

qsizetype VLPredicate::conditionCount() const
{
    // Compounds and the two constant predicates count nothing themselves: NOT (a == 1 OR b == 2)
    // gives 2.
    qsizetype count = m_node->type == Type::Comparison ? 1 : 0;
    for (const VLPredicate& sub : m_node->subpredicates)
        count += sub.conditionCount();
    return count;
}

bool VLPredicate::isCostBounded() const
{
    const Node& node = *m_node;
    // Covers only patterns prepared from constants. One that comes from a record is checked in
    // compareTexts() when it is made.
    if (node.pattern && !node.pattern->isCostBounded())
        return false;
    return std::all_of(node.subpredicates.cbegin(), node.subpredicates.cend(),
                       [](const VLPredicate& sub) { return sub.isCostBounded(); });
}

bool VLPredicate::hasInvalidPattern() const
{
    if (m_node->pattern && !m_node->pattern->isValid())
        return true;
    return std::ranges::any_of(m_node->subpredicates,
                               [](const VLPredicate& sub) { return sub.hasInvalidPattern(); });
}

bool VLPredicate::operator==(const VLPredicate& other) const
{
    const Node& a = *m_node;
    const Node& b = *other.m_node;
    // The prepared members follow from those compared here, so leaving them out loses no
    // difference.
    return a.type == b.type && a.subpredicates == b.subpredicates && a.left == b.left &&
           a.right == b.right && a.op == b.op && a.options == b.options && a.any == b.any;
}

QString VLPredicate::predicateFormat() const
{
    const Node& node = *m_node;
    switch (node.type) {
    case Type::True:
        return u"TRUEPREDICATE"_s;
    case Type::False:
        return u"FALSEPREDICATE"_s;
    case Type::Comparison:
        // A full example is ANY tags CONTAINS[cd] "ab".
        return (node.any ? u"ANY "_s : QString()) + expressionFormat(node.left) + u' ' +
               operatorFormat(node.op) + optionsFormat(node.options) + u' ' +
               expressionFormat(node.right);
    case Type::Not:
    case Type::And:
    case Type::Or:
        break;
    }
    // Nested compounds stand in parentheses, so the text reads back to the same tree.
    QStringList parts;
    for (const VLPredicate& sub : node.subpredicates) {
        const QString text = sub.predicateFormat();
        parts.append(sub.isCompound() ? u"("_s + text + u')' : text);
    }
    if (node.type == Type::Not)
        return u"NOT "_s + parts.value(0);
    // Agrees with evaluate(), where an AND of nothing holds and an OR of nothing does not.
    if (parts.isEmpty())
        return node.type == Type::And ? u"TRUEPREDICATE"_s : u"FALSEPREDICATE"_s;
    return parts.join(node.type == Type::And ? u" AND "_s : u" OR "_s);
}

bool VLPredicate::evaluate(Context& context) const
{
    return m_node->evaluate(context);
}

bool VLPredicate::Node::evaluate(Context& context) const
{
    switch (type) {
    case Type::True:
        return true;
    case Type::False:
        return false;
    case Type::And:
        // Stops at the first subpredicate that fails, so conditions after it neither read values
        // nor use up budget. OR likewise stops at the first that holds.
        return std::all_of(subpredicates.cbegin(), subpredicates.cend(),
                           [&](const VLPredicate& p) { return p.evaluate(context); });
    case Type::Or:
        return std::any_of(subpredicates.cbegin(), subpredicates.cend(),
                           [&](const VLPredicate& p) { return p.evaluate(context); });
    case Type::Not:
        return !subpredicates.value(0).evaluate(context);
    case Type::Comparison:
        break;
    }
    // An unknown key makes the comparison false whatever the operator, even != or a test for nil.
    // A NOT around it therefore holds.
    if ((left.isKeyPath && !context.knowsKey(left.path)) ||
        (right.isKeyPath && !context.knowsKey(right.path)))
        return false;
    // The right side first: the left value is a reference into the context.
    QVariant rightValue;
    if (right.isKeyPath)
        rightValue = context.value(right.path);
    // A constant arrives here folded, a record's value as it is. compareTexts() counts on this and
    // folds the right text only when it came from a key path.
    const QVariant& other = right.isKeyPath ? rightValue : foldedRight;
    const QVariant& value = left.isKeyPath ? context.value(left.path) : left.value;
    if (!any) {
        // Costs one step, the same as compare() charges at its start. ANY skips this because it is
        // the elements that have to be compared.
        if (const auto order = fastOrder(value))
            return VLMatchBudget::spend(1) && orders(*order);
    }
    if (!any && left.isKeyPath && isText(value) && isText(other)) {
        // Every text begins with, ends with and contains the empty text.
        const bool affix =
            op == Operator::BeginsWith || op == Operator::EndsWith || op == Operator::Contains;
        // Decided before the text is folded or anything is charged. Without the key path test,
        // foldedRight, which is empty for key paths, would make each such comparison true.
        if (affix && !right.isKeyPath && foldedRight.toString().isEmpty())
            return true;
        const QString folded = context.foldedText(left.path, options);
        return compare(value, other, &folded);
    }
    if (!any)
        return compare(value, other);
    // ANY on a value that is no list is false; the value is not treated as a list of one.
    if (!isList(value))
        return false;
    const QVariantList elements = listOf(value);
    // One matching element is enough, so ANY with != 1 holds for {1, 2} because of the 2. An empty
    // list matches nothing, not even with !=.
    return std::any_of(elements.cbegin(), elements.cend(),
                       [&](const QVariant& element) { return compare(element, other); });
}

std::optional<int> VLPredicate::Node::fastOrder(const QVariant& value) const
{
    // The first six operators are the orderings.
    if (constantKind == ConstantKind::Other || op > Operator::NotEqual)
        return std::nullopt;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
        if (constantKind != ConstantKind::Integer)
            return std::nullopt;
        // Reading the storage directly avoids a conversion, and the cast is valid only because
        // typeId() has just named this very type.
        number = *static_cast<const int*>(value.constData());
        break;
    case QMetaType::LongLong:
        if (constantKind != ConstantKind::Integer)
            return std::nullopt;
        number = *static_cast<const qint64*>(value.constData());
        break;
    case QMetaType::QDateTime: {
        const auto* date = static_cast<const QDateTime*>(value.constData());
        // An invalid date is left to compare(), which deals with missing values.
        if (constantKind != ConstantKind::Date || !date->isValid())
            return std::nullopt;
        number = date->toMSecsSinceEpoch();
        break;
    }
    default:
        return std::nullopt;
    }
    // Two comparisons instead of a subtraction, whose result could overflow a qint64. For 7
    // against 5 this is 1 - 0 = 1.
    return (number > constantNumber) - (number < constantNumber);
}

bool VLPredicate::orders(Operator op, int order)
{
    switch (op) {
    case Operator::Less:
        return order < 0;
    case Operator::LessOrEqual:
        return order <= 0;
    case Operator::Greater:
        return order > 0;
    case Operator::GreaterOrEqual:
        return order >= 0;
    case Operator::Equal:
        return order == 0;
    case Operator::NotEqual:
        return order != 0;
    // Text operators say nothing about order, so between values that are not both texts they fail:
    // 12 BEGINSWITH "1" is false.
    default:
        return false;
    }
}

bool VLPredicate::Node::compareTexts(const QString& folded, const QString& other) const
{
    // A constant was folded when the predicate was made; only a text from the record still needs
    // it.
    const QString otherFolded = right.isKeyPath ? foldedText(other, options) : other;
    const Qt::CaseSensitivity cs = caseSensitivity();
    switch (op) {
    case Operator::BeginsWith:
        return VLMatchBudget::spendOnComparing(folded.size(), otherFolded.size()) &&
               folded.startsWith(otherFolded, cs);
    case Operator::EndsWith:
        return VLMatchBudget::spendOnComparing(folded.size(), otherFolded.size()) &&
               folded.endsWith(otherFolded, cs);
    case Operator::In: {
        if (pattern)
            return pattern->matches(folded);
        // Folded for case, both are read twice.
        const qint64 read = qint64(folded.size()) + otherFolded.size();
        // Reached only with a key path on the right, since a constant text has its pattern.
        // Lengths 3 and 5 cost 8 steps, or 16 when case is ignored.
        return VLMatchBudget::spend(cs == Qt::CaseInsensitive ? 2 * read : read) &&
               containsText(otherFolded, folded, cs);
    }
    case Operator::Contains:
    case Operator::Like:
    case Operator::Matches: {
        if (pattern)
            return pattern->matches(folded);
        // A pattern from the record itself, which no reading has checked; making it reads it.
        if (!VLMatchBudget::spend(otherFolded.size()))
            return false;
        const VLTextPattern recordPattern = preparedPattern(op, otherFolded, cs);
        // A pattern without bounded cost is never run. The false returned here is no real answer,
        // so it is reported to the budget as undecided.
        if (!recordPattern.isCostBounded()) {
            VLMatchBudget::noteUndecided();
            return false;
        }
        return recordPattern.matches(folded);
    }
    default:
        // Serves the six orderings. Texts are ordered by character code and not by the rules of a
        // language, so "Z" comes before "a" when case counts.
        return VLMatchBudget::spendOnComparing(folded.size(), otherFolded.size()) &&
               orders(folded.compare(otherFolded, cs));
    }
}

bool VLPredicate::Node::equals(const QVariant& value, const QVariant& other) const
{
    if (isText(value) && isText(other)) {
        // Both sides are folded here because list elements from a record arrive unfolded. A
        // constant that is folded already is not changed by folding it again.
        const QString folded = foldedText(value.toString(), options);
        const QString otherFolded = foldedText(other.toString(), options);
        return VLMatchBudget::spendOnComparing(folded.size(), otherFolded.size()) &&
               folded.compare(otherFolded, caseSensitivity()) == 0;
    }
    // An empty order compares unequal to 0, so values of kinds that cannot be compared are never
    // equal.
    return VLMatchBudget::spend(1) && vl::naturalOrder(value, other) == 0;
}

bool VLPredicate::Node::compare(const QVariant& value, const QVariant& other,
                                const QString* foldedValue) const
{
    // Only nil itself tests for a missing value.
    const bool testsNil = !right.isKeyPath && right.value.isNull() && !isText(right.value);
    // For == nil a missing value gives true, for != nil a present one: with 5, false == false is
    // true. This has to come before the next test, which rejects missing values.
    if (testsNil && (op == Operator::Equal || op == Operator::NotEqual))
        return vl::isNullValue(value) == (op == Operator::Equal);
    // From here on a missing value on either side fails every operator, so nil != 5 is false too.
    if (vl::isNullValue(value) || vl::isNullValue(other))
        return false;
    if (!VLMatchBudget::spend(1))
        return false;

    if (op == Operator::In && isList(other)) {
        // Looked up by its text, which is read to find its place.
        if (valueSet)
            return VLMatchBudget::spend(isText(value) ? value.toString().size() : 0) &&
                   valueSet->contains(value, foldedValue);
        // Only a list read through a key path gets here, as a constant list has its value set. Its
        // elements are compared one after the other.
        const QVariantList elements = listOf(other);
        return std::any_of(elements.cbegin(), elements.cend(),
                           [&](const QVariant& element) { return equals(value, element); });
    }
    // On a list, CONTAINS asks for an equal element and not for a part of one: {"abc"} CONTAINS
    // "ab" is false, although "abc" CONTAINS "ab" holds.
    if (op == Operator::Contains && isList(value)) {
        const QVariantList elements = listOf(value);
        return std::any_of(elements.cbegin(), elements.cend(),
                           [&](const QVariant& element) { return equals(element, other); });
    }
    if (op == Operator::Between) {
        // A key path that yields no list gives no bounds, and so fails the size test below.
        const QVariantList bounds =
            right.isKeyPath ? (isList(other) ? listOf(other) : QVariantList()) : constantList;
        if (bounds.size() != 2)
            return false;
        const auto low = vl::naturalOrder(value, bounds.at(0));
        const auto high = vl::naturalOrder(value, bounds.at(1));
        // Both ends belong to the range, and the lower one must come first: 5 BETWEEN {1, 9}
        // holds, 5 BETWEEN {9, 1} does not. A bound that cannot be compared with the value makes
        // it false.
        return low && high && *low >= 0 && *high <= 0;
    }
    // No folded text is passed in for the elements of ANY or for a constant left side, so those
    // are folded at this point.
    if (isText(value) && isText(other))
        return compareTexts(foldedValue ? *foldedValue : foldedText(value.toString(), options),
                            other.toString());

    // Values of kinds that cannot be compared are unequal, and unordered.
    const std::optional<int> order = vl::naturalOrder(value, other);
    if (!order)
        return op == Operator::NotEqual;
    return orders(*order);
}
