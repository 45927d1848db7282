#include "model/vlpredicate.h"

#include "model/vlpredicateparser.h"
#include "model/vlsortdescriptor.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSequentialIterable>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

// Dates in the text form count seconds from the reference date 2001-01-01 00:00 GMT.
const qint64 referenceDateOffset = 978307200;

QString foldedText(const QString& text, int options)
{
    QString folded = text;
    if (options & VLPredicate::DiacriticInsensitive) {
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        folded.clear();
        folded.reserve(decomposed.size());
        for (const QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        }
    }
    if (options & VLPredicate::CaseInsensitive)
        folded = folded.toCaseFolded();
    return folded;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isList(const QVariant& value)
{
    return value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray &&
           value.canConvert<QVariantList>();
}

QVariantList listOf(const QVariant& value)
{
    QVariantList list;
    const QSequentialIterable iterable = value.value<QSequentialIterable>();
    for (const QVariant& element : iterable)
        list.append(element);
    return list;
}

// A LIKE pattern (* any run, ? one character) as an anchored expression.
QString likePattern(const QString& pattern)
{
    QString expression;
    for (const QChar c : pattern) {
        if (c == u'*')
            expression += u".*"_s;
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression::anchoredPattern(expression);
}

// The anchored expression of a LIKE or MATCHES pattern.
QString matchPattern(VLPredicate::Operator op, const QString& pattern)
{
    return op == VLPredicate::Operator::Like ? likePattern(pattern)
                                             : QRegularExpression::anchoredPattern(pattern);
}

QString quoted(const QString& text)
{
    QString result = u"\""_s;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"': result += u"\\\""_s; break;
        case u'\\': result += u"\\\\"_s; break;
        case u'\n': result += u"\\n"_s; break;
        case u'\r': result += u"\\r"_s; break;
        case u'\t': result += u"\\t"_s; break;
        default: result += c;
        }
    }
    return result + u'"';
}

QString constantFormat(const QVariant& value)
{
    if (value.isNull() && value.typeId() != QMetaType::QString)
        return u"nil"_s;
    switch (value.typeId()) {
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? u"1"_s : u"0"_s;
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime: {
        const double seconds =
            double(value.toDateTime().toMSecsSinceEpoch()) / 1000.0 - double(referenceDateOffset);
        return u"CAST(%1, \"NSDate\")"_s.arg(seconds, 0, 'f', 6);
    }
    default:
        break;
    }
    if (isList(value)) {
        QStringList elements;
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
    case O::Less: return u"<"_s;
    case O::LessOrEqual: return u"<="_s;
    case O::Greater: return u">"_s;
    case O::GreaterOrEqual: return u">="_s;
    case O::Equal: return u"=="_s;
    case O::NotEqual: return u"!="_s;
    case O::Matches: return u"MATCHES"_s;
    case O::Like: return u"LIKE"_s;
    case O::BeginsWith: return u"BEGINSWITH"_s;
    case O::EndsWith: return u"ENDSWITH"_s;
    case O::In: return u"IN"_s;
    case O::Contains: return u"CONTAINS"_s;
    case O::Between: return u"BETWEEN"_s;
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
    return text.isEmpty() ? text : u"["_s + text + u']';
}

QString expressionFormat(const VLPredicate::Expression& expression)
{
    return expression.isKeyPath ? expression.path : constantFormat(expression.value);
}

} // namespace

bool VLPredicate::Expression::operator==(const Expression& other) const
{
    return isKeyPath == other.isKeyPath && path == other.path && value == other.value;
}

struct VLPredicate::Node
{
    Type type = Type::True;
    QList<VLPredicate> subpredicates;
    Expression left;
    Expression right;
    Operator op = Operator::Equal;
    int options = NoOptions;
    bool any = false;
    // Prepared once: the folded text constant and the expression of LIKE and MATCHES.
    QVariant foldedRight;
    std::optional<QRegularExpression> expression;

    bool compare(const QVariant& value, const QVariant& other) const;
    bool compareTexts(const QString& text, const QString& other) const;
    bool equals(const QVariant& value, const QVariant& other) const;
    bool evaluate(const ValueForKeyPath& valueForKeyPath) const;
};

VLPredicate::VLPredicate() : VLPredicate(truePredicate()) {}

VLPredicate::VLPredicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

VLPredicate VLPredicate::truePredicate()
{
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
    if (!right.isKeyPath && isText(right.value)) {
        const QString folded = foldedText(right.value.toString(), options);
        node->foldedRight = folded;
        if (op == Operator::Like || op == Operator::Matches)
            node->expression = QRegularExpression(matchPattern(op, folded));
    } else if (!right.isKeyPath) {
        node->foldedRight = right.value;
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

QStringList VLPredicate::keyPaths() const
{
    QStringList paths;
    for (const VLPredicate& sub : m_node->subpredicates)
        paths += sub.keyPaths();
    for (const Expression* side : {&m_node->left, &m_node->right}) {
        if (m_node->type == Type::Comparison && side->isKeyPath)
            paths.append(side->path);
    }
    paths.removeDuplicates();
    return paths;
}

bool VLPredicate::operator==(const VLPredicate& other) const
{
    const Node& a = *m_node;
    const Node& b = *other.m_node;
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
    if (parts.isEmpty())
        return node.type == Type::And ? u"TRUEPREDICATE"_s : u"FALSEPREDICATE"_s;
    return parts.join(node.type == Type::And ? u" AND "_s : u" OR "_s);
}

bool VLPredicate::evaluate(const ValueForKeyPath& valueForKeyPath) const
{
    return m_node->evaluate(valueForKeyPath);
}

bool VLPredicate::Node::evaluate(const ValueForKeyPath& valueForKeyPath) const
{
    switch (type) {
    case Type::True:
        return true;
    case Type::False:
        return false;
    case Type::And:
        return std::all_of(subpredicates.cbegin(), subpredicates.cend(),
                           [&](const VLPredicate& p) { return p.evaluate(valueForKeyPath); });
    case Type::Or:
        return std::any_of(subpredicates.cbegin(), subpredicates.cend(),
                           [&](const VLPredicate& p) { return p.evaluate(valueForKeyPath); });
    case Type::Not:
        return !subpredicates.value(0).evaluate(valueForKeyPath);
    case Type::Comparison:
        break;
    }
    const QVariant value = left.isKeyPath ? valueForKeyPath(left.path) : left.value;
    const QVariant other = right.isKeyPath ? valueForKeyPath(right.path) : foldedRight;
    if (!any)
        return compare(value, other);
    if (!isList(value))
        return false;
    const QVariantList elements = listOf(value);
    return std::any_of(elements.cbegin(), elements.cend(),
                       [&](const QVariant& element) { return compare(element, other); });
}

bool VLPredicate::Node::compareTexts(const QString& text, const QString& other) const
{
    const QString folded = foldedText(text, options);
    const QString otherFolded = right.isKeyPath ? foldedText(other, options) : other;
    switch (op) {
    case Operator::BeginsWith: return folded.startsWith(otherFolded);
    case Operator::EndsWith: return folded.endsWith(otherFolded);
    case Operator::Contains: return folded.contains(otherFolded);
    case Operator::In: return otherFolded.contains(folded);
    case Operator::Like:
    case Operator::Matches:
        if (expression)
            return expression->match(folded).hasMatch();
        return QRegularExpression(matchPattern(op, otherFolded)).match(folded).hasMatch();
    default: {
        const int order = folded.compare(otherFolded);
        switch (op) {
        case Operator::Less: return order < 0;
        case Operator::LessOrEqual: return order <= 0;
        case Operator::Greater: return order > 0;
        case Operator::GreaterOrEqual: return order >= 0;
        case Operator::Equal: return order == 0;
        case Operator::NotEqual: return order != 0;
        default: return false;
        }
    }
    }
}

bool VLPredicate::Node::equals(const QVariant& value, const QVariant& other) const
{
    if (isText(value) && isText(other))
        return foldedText(value.toString(), options) == foldedText(other.toString(), options);
    return vl::naturalOrder(value, other) == 0;
}

bool VLPredicate::Node::compare(const QVariant& value, const QVariant& other) const
{
    // Only nil itself tests for a missing value.
    const bool testsNil = !right.isKeyPath && right.value.isNull() && !isText(right.value);
    if (testsNil && (op == Operator::Equal || op == Operator::NotEqual))
        return vl::isNullValue(value) == (op == Operator::Equal);
    if (vl::isNullValue(value) || vl::isNullValue(other))
        return false;

    if (op == Operator::In && isList(other)) {
        const QVariantList elements = listOf(other);
        return std::any_of(elements.cbegin(), elements.cend(),
                           [&](const QVariant& element) { return equals(value, element); });
    }
    if (op == Operator::Contains && isList(value)) {
        const QVariantList elements = listOf(value);
        return std::any_of(elements.cbegin(), elements.cend(),
                           [&](const QVariant& element) { return equals(element, other); });
    }
    if (op == Operator::Between) {
        const QVariantList bounds = isList(other) ? listOf(other) : QVariantList();
        if (bounds.size() != 2)
            return false;
        const auto low = vl::naturalOrder(value, bounds.at(0));
        const auto high = vl::naturalOrder(value, bounds.at(1));
        return low && high && *low >= 0 && *high <= 0;
    }
    if (isText(value) && isText(other))
        return compareTexts(value.toString(), other.toString());

    const std::optional<int> order = vl::naturalOrder(value, other);
    switch (op) {
    case Operator::Less: return order && *order < 0;
    case Operator::LessOrEqual: return order && *order <= 0;
    case Operator::Greater: return order && *order > 0;
    case Operator::GreaterOrEqual: return order && *order >= 0;
    case Operator::Equal: return order == 0;
    case Operator::NotEqual: return order != 0;
    default: return false;
    }
}
