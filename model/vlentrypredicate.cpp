/*
 * Compiles a predicate once into a tree of nodes, which is then tested against the values taken
 * from each entry. VLEntryValues holds numbers, dates as milliseconds, texts, and the values at
 * further key paths. Comparisons that these numbers and texts can answer get node kinds of their
 * own, and the rest stay Entry nodes that evaluate the source predicate through
 * OtherValuesContext. The key paths such nodes read are collected when the predicate is built, and
 * the values must be created with them before matching, or those keys read as null.
 */
#include "model/vlentrypredicate.h"

#include "kit/textsearch.h"

#include "model/vlmeetingentry.h"
#include "model/vlparticipant.h"
#include "model/vltextpattern.h"
#include "model/vlvalueset.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

using Key = VLEntryValues::Key;
using Operator = VLPredicate::Operator;

// Depends on the order in which VLPredicate::Operator is declared, so a new operator placed before
// NotEqual would count as an ordering.
bool isOrdering(Operator op)
{
    // The first six operators are the orderings.
    return op <= Operator::NotEqual;
}

// An integer constant in the signed range; nothing for any other value.
std::optional<qint64> integerConstant(const QVariant& value)
{
    // The type is checked instead of converting whatever comes, because a double would lose its
    // fraction and a string would be parsed. Such constants are left to the general evaluation.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A larger number would turn negative in the signed type and compare wrongly.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<qint64> dateConstant(const QVariant& value)
{
    // Only a valid QDateTime is accepted. The result counts milliseconds since the epoch, so dates
    // given in different time zones compare by their moment.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime().toMSecsSinceEpoch();
}

} // namespace

std::optional<VLEntryValues::Key> VLEntryValues::keyNamed(const QString& keyPath)
{
    static const std::pair<QString, Key> keys[] = {
        {u"uid"_s, Uid},
        {u"type"_s, Type},
        {u"state"_s, State},
        {u"priority"_s, Priority},
        {u"startDate"_s, StartDate},
        {u"dueDate"_s, DueDate},
        {u"responsibleUid"_s, ResponsibleUid},
        {u"title"_s, Title},
        {u"notes"_s, Notes},
        {u"responsibleName"_s, ResponsibleName},
        {u"meetingNames"_s, MeetingNames},
    };
    // Names must match exactly, including case. A key not listed here is no error, as an Entry
    // node can still read it.
    for (const auto& [name, key] : keys) {
        if (name == keyPath)
            return key;
    }
    return std::nullopt;
}

VLEntryValues::VLEntryValues(const VLMeetingEntry& entry, const QStringList& otherKeyPaths)
{
    // Sets the number and its presence together. Missing values are stored as 0, so two entries
    // that both lack one compare equal in operator==.
    const auto setNumber = [this](Key key, qint64 number, bool present = true) {
        m_numbers[key] = number;
        m_hasNumber[key] = present;
    };
    setNumber(Uid, qint64(entry.uid()));
    setNumber(Type, entry.type());
    setNumber(State, entry.state());
    setNumber(Priority, entry.priority());
    // An invalid date would be taken for local time to work out its number.
    const auto setDate = [&setNumber](Key key, const QDateTime& date) {
        // The presence flag is what tells a missing date from a real 0, the start of 1970 in UTC.
        setNumber(key, date.isValid() ? date.toMSecsSinceEpoch() : 0, date.isValid());
    };
    setDate(StartDate, entry.startDate());
    setDate(DueDate, entry.dueDate());
    setNumber(ResponsibleUid, entry.responsible() ? qint64(entry.responsible()->uid()) : 0,
              entry.responsible() != nullptr);
    // Must follow the order of the text keys, because text() finds its entry at key -
    // numberKeyCount.
    m_texts = {entry.title(), entry.notes(), entry.responsibleName(), entry.meetingNames()};
    m_testWork = testWorkOf(entry);
    // Read now, so that matching later does not need the entry itself.
    for (const QString& keyPath : otherKeyPaths)
        m_otherValues.append({keyPath, entry.valueForKey(keyPath)});
}

// Accepts text keys only, since a number key would give a negative index. The form without
// diacritics is made on first use and kept in slot 0, so this const method writes to the object,
// and sharing one between threads needs a lock.
const QString& VLEntryValues::text(Key key, int options) const
{
    const int index = key - numberKeyCount;
    if (!(options & VLPredicate::DiacriticInsensitive))
        return m_texts[index];
    std::optional<QString>& folded = m_folded[index][0];
    if (!folded)
        folded = VLPredicate::foldedText(m_texts[index], VLPredicate::DiacriticInsensitive);
    return *folded;
}

const QString& VLEntryValues::caseFoldedText(Key key, int options) const
{
    const bool withoutDiacritics = options & VLPredicate::DiacriticInsensitive;
    // Slot 1 holds the case-folded text, slot 2 the text that has lost its diacritics as well.
    // Keeping them apart lets conditions with different options use the same values.
    std::optional<QString>& folded = m_folded[key - numberKeyCount][withoutDiacritics ? 2 : 1];
    if (!folded)
        folded = ::caseFoldedText(text(key, options));
    return *folded;
}

const QVariant& VLEntryValues::value(const QString& keyPath) const
{
    for (const auto& [path, value] : m_otherValues) {
        if (path == keyPath)
            return value;
    }
    // A static object, so that a reference can be returned for a path that was not collected.
    static const QVariant none;
    return none;
}

qint64 VLEntryValues::testWorkOf(const VLMeetingEntry& entry)
{
    // The texts the entry keeps; a responsible's name is as short as the base allows for.
    return VLMatchBudget::workForTexts(entry.title().size() + entry.notes().size() +
                                       entry.meetingNames().size());
}

// The folded texts and the test work are left out because both are derived from the texts compared
// here.
bool VLEntryValues::operator==(const VLEntryValues& other) const
{
    return m_numbers == other.m_numbers && m_hasNumber == other.m_hasNumber &&
           m_texts == other.m_texts && m_otherValues == other.m_otherValues;
}

// One step of the compiled predicate. Which fields are in use depends on the kind, and the others
// keep their defaults.
struct VLEntryPredicate::Node
{
    enum class Kind {
        True,
        False,
        And,
        Or,
        Not,
        // The key has no value; negated, it has one.
        IsNil,
        HasValue,
        Number,
        // The number is one of numbers (sorted), or lies between number and upper.
        NumberIn,
        NumberBetween,
        Text,
        // The text is one of valueSet's.
        TextIn,
        // Asked of the entry itself.
        Entry
    };

    explicit Node(Kind kind)
        : kind(kind)
    {}

    Kind kind;
    // Not has exactly one child. And and Or have at least two, since compileCompound replaces
    // smaller ones.
    std::vector<Node> children;
    Key key = VLEntryValues::Uid;
    Operator op = Operator::Equal;
    qint64 number = 0;
    qint64 upper = 0;
    // Sorted for NumberIn only. NumberBetween copies its two bounds from here into number and
    // upper.
    std::vector<qint64> numbers;
    QString text;
    int options = VLPredicate::NoOptions;
    Qt::CaseSensitivity caseSensitivity = Qt::CaseSensitive;
    // Live as long as source, which shares them.
    const VLTextPattern* pattern = nullptr;
    const VLValueSet* valueSet = nullptr;
    VLPredicate source;

    static Node constant(bool value) { return Node(value ? Kind::True : Kind::False); }
    static Node compile(const VLPredicate& predicate);
    static Node compileCompound(const VLPredicate& predicate);
    static Node compileComparison(const VLPredicate& predicate);

    bool matches(const VLEntryValues& values) const;
    bool matchesText(const VLEntryValues& values) const;
    void collectOtherKeyPaths(QStringList& keyPaths) const;
};

namespace {

// What a condition that the kept values cannot answer reads: the other keys they read.
class OtherValuesContext : public VLPredicate::Context
{
public:
    explicit OtherValuesContext(const VLEntryValues& values)
        : m_values(values)
    {}

    // Answers for the entry class, not for the collected paths, so a known key that was not
    // collected reads as null instead of being unknown.
    bool knowsKey(const QString& keyPath) override { return VLMeetingEntry::hasKey(keyPath); }
    const QVariant& value(const QString& keyPath) override { return m_values.value(keyPath); }

private:
    // Held by reference, so the context must not outlive the values. matches() creates one for a
    // single evaluation.
    const VLEntryValues& m_values;
};

} // namespace

VLEntryPredicate::Node VLEntryPredicate::Node::compile(const VLPredicate& predicate)
{
    switch (predicate.type()) {
    case VLPredicate::Type::True:
        return constant(true);
    case VLPredicate::Type::False:
        return constant(false);
    case VLPredicate::Type::Comparison:
        return compileComparison(predicate);
    case VLPredicate::Type::And:
    case VLPredicate::Type::Or:
    case VLPredicate::Type::Not:
        break;
    }
    return compileCompound(predicate);
}

VLEntryPredicate::Node VLEntryPredicate::Node::compileCompound(const VLPredicate& predicate)
{
    const QList<VLPredicate> subpredicates = predicate.subpredicates();
    if (predicate.type() == VLPredicate::Type::Not) {
        // For a Not without an operand, value(0) gives a default predicate instead of reading past
        // the end.
        Node sub = compile(subpredicates.value(0));
        // A negated constant is worked out now, so that an enclosing compound can be simplified
        // too.
        if (sub.kind == Kind::True || sub.kind == Kind::False)
            return constant(sub.kind == Kind::False);
        Node node{Kind::Not};
        node.children.push_back(std::move(sub));
        return node;
    }
    // A constant that decides the compound (false in AND, true in OR) cuts it; the other
    // constant drops out.
    const bool isAnd = predicate.type() == VLPredicate::Type::And;
    const Kind deciding = isAnd ? Kind::False : Kind::True;
    const Kind neutral = isAnd ? Kind::True : Kind::False;
    Node node{isAnd ? Kind::And : Kind::Or};
    for (const VLPredicate& subpredicate : subpredicates) {
        Node sub = compile(subpredicate);
        if (sub.kind == deciding)
            return sub;
        if (sub.kind != neutral)
            node.children.push_back(std::move(sub));
    }
    // With no children left, an And is true and an Or is false.
    if (node.children.empty())
        return constant(isAnd);
    // A single condition needs no compound around it. In "foo = 1 OR priority = 2" with foo
    // unknown, the first part compiles to False and drops out, which leaves the bare Number node
    // for priority.
    if (node.children.size() == 1)
        return std::move(node.children.front());
    return node;
}

VLEntryPredicate::Node VLEntryPredicate::Node::compileComparison(const VLPredicate& predicate)
{
    const VLPredicate::Expression left = predicate.leftExpression();
    const VLPredicate::Expression right = predicate.rightExpression();
    // An unknown key makes the comparison false for every operator, NotEqual included. A Not
    // around it therefore becomes true.
    if ((left.isKeyPath && !VLMeetingEntry::hasKey(left.path)) ||
        (right.isKeyPath && !VLMeetingEntry::hasKey(right.path)))
        return constant(false);
    Node fallback{Kind::Entry};
    fallback.source = predicate;
    const std::optional<Key> key =
        left.isKeyPath ? VLEntryValues::keyNamed(left.path) : std::nullopt;
    // The quick kinds need a listed key on the left and a constant on the right. "3 = priority", a
    // comparison of two keys and an ANY comparison all go to the general evaluation.
    if (!key || right.isKeyPath || predicate.isAny())
        return fallback;

    const Operator op = predicate.comparisonOperator();
    const QVariant& value = right.value;
    // A null value of string type is not taken as nil. For a text key it goes on as an empty text.
    const bool isNil = value.isNull() && value.typeId() != QMetaType::QString;
    if (isNil) {
        // Only equality tests for a missing value; any other comparison with nil is false.
        if (op != Operator::Equal && op != Operator::NotEqual)
            return constant(false);
        Node node{op == Operator::Equal ? Kind::IsNil : Kind::HasValue};
        node.key = *key;
        return node;
    }
    if (!VLEntryValues::isText(*key)) {
        // Date keys accept only dates and the other number keys only integers, so a mismatched
        // constant ends in the fallback.
        const auto numberOf = [key](const QVariant& given) {
            return VLEntryValues::isDate(*key) ? dateConstant(given) : integerConstant(given);
        };
        Node node{Kind::Number};
        node.key = *key;
        node.op = op;
        if (op == Operator::In || op == Operator::Between) {
            if (value.typeId() != QMetaType::QVariantList)
                return fallback;
            for (const QVariant& element : value.toList()) {
                const std::optional<qint64> number = numberOf(element);
                // One element that does not fit sends the whole list to the general evaluation, as
                // a partial list would give wrong answers.
                if (!number)
                    return fallback;
                node.numbers.push_back(*number);
            }
            if (op == Operator::In) {
                node.kind = Kind::NumberIn;
                // matches() uses a binary search, which needs sorted numbers. An empty list
                // matches nothing.
                std::sort(node.numbers.begin(), node.numbers.end());
                return node;
            }
            if (node.numbers.size() != 2)
                return constant(false);
            // The bounds stay in the order given and both are included. {1, 3} accepts 1, 2 and 3,
            // while {3, 1} accepts nothing.
            node.kind = Kind::NumberBetween;
            node.number = node.numbers[0];
            node.upper = node.numbers[1];
            return node;
        }
        const std::optional<qint64> number = numberOf(value);
        // Operators such as Contains or Like on a number key are not handled by Number nodes.
        if (!number || !isOrdering(op))
            return fallback;
        node.number = *number;
        return node;
    }
    if (op == Operator::In && predicate.valueSet()) {
        Node node{Kind::TextIn};
        node.key = *key;
        node.options = predicate.options();
        node.valueSet = predicate.valueSet();
        node.source = predicate;
        return node;
    }
    // IN with a plain string on the right carries on from here as a Text node and is answered by
    // its pattern.
    if (value.typeId() != QMetaType::QString || op == Operator::Between)
        return fallback;
    Node node{Kind::Text};
    node.key = *key;
    node.op = op;
    node.options = predicate.options();
    // The constant is folded once here instead of at each test. Case is left to caseSensitivity,
    // or to the pattern.
    node.text = VLPredicate::foldedText(value.toString(), node.options);
    node.caseSensitivity =
        node.options & VLPredicate::CaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    node.pattern = predicate.textPattern();
    node.source = predicate;
    // Every text begins with, ends with and contains the empty text.
    const bool affix = node.op == Operator::BeginsWith || node.op == Operator::EndsWith ||
                       node.op == Operator::Contains;
    if (affix && node.text.isEmpty())
        return constant(true);
    return node;
}

bool VLEntryPredicate::Node::matches(const VLEntryValues& values) const
{
    switch (kind) {
    case Kind::True:
        return true;
    case Kind::False:
        return false;
    case Kind::And:
        // Stops at the first child that is false, as Or below stops at the first that is true, so
        // later children spend none of the match budget.
        return std::all_of(children.cbegin(), children.cend(),
                           [&values](const Node& child) { return child.matches(values); });
    case Kind::Or:
        return std::any_of(children.cbegin(), children.cend(),
                           [&values](const Node& child) { return child.matches(values); });
    case Kind::Not:
        return !children.front().matches(values);
    case Kind::IsNil:
        // A text counts as present even when it is empty, so "title = nil" is false for every
        // entry.
        return !VLEntryValues::isText(key) && !values.hasNumber(key);
    case Kind::HasValue:
        return VLEntryValues::isText(key) || values.hasNumber(key);
    // The two comparisons give -1, 0 or 1 without the overflow a subtraction could cause. For
    // "priority < 5" and a priority of 2 this is 0 - 1 = -1, which orders() judges by the
    // operator.
    case Kind::Number:
        // A comparison with a missing value is false.
        return values.hasNumber(key) && VLPredicate::orders(op, (values.number(key) > number) -
                                                                    (values.number(key) < number));
    case Kind::NumberIn:
        return values.hasNumber(key) &&
               std::binary_search(numbers.cbegin(), numbers.cend(), values.number(key));
    case Kind::NumberBetween:
        return values.hasNumber(key) && values.number(key) >= number && values.number(key) <= upper;
    case Kind::Text:
        return matchesText(values);
    case Kind::TextIn: {
        // Looked up by its text, which is read to find its place.
        const QString& value = values.text(key, options);
        // The added 1 makes an empty text cost something too. If the budget refuses, the condition
        // counts as not met.
        return VLMatchBudget::spend(value.size() + 1) && valueSet->containsFoldedText(value);
    }
    case Kind::Entry: {
        OtherValuesContext context(values);
        return source.evaluate(context);
    }
    }
    return false;
}

bool VLEntryPredicate::Node::matchesText(const VLEntryValues& values) const
{
    // These operators are answered by the compiled pattern, and without one nothing matches. The
    // others compare with the constant text further down.
    switch (op) {
    case Operator::In:
    case Operator::Contains:
    case Operator::Like:
    case Operator::Matches:
        if (!pattern)
            return false;
        // A pattern that compares case-folded needs its input folded as well. The folded text is
        // kept in the values, so several conditions on one key fold it once.
        return pattern->comparesCaseFolded()
                   ? pattern->matchesFolded(values.caseFoldedText(key, options))
                   : pattern->matches(values.text(key, options));
    default:
        break;
    }
    const QString& value = values.text(key, options);
    // Paid before the comparison is made. A refusal counts as no match.
    if (!VLMatchBudget::spendOnComparing(value.size(), text.size()))
        return false;
    switch (op) {
    case Operator::BeginsWith:
        return value.startsWith(text, caseSensitivity);
    case Operator::EndsWith:
        return value.endsWith(text, caseSensitivity);
    default:
        // The order goes by character codes, not by the user's language, so "Zebra" comes before
        // "apple" when case matters.
        return VLPredicate::orders(op, value.compare(text, caseSensitivity));
    }
}

void VLEntryPredicate::Node::collectOtherKeyPaths(QStringList& keyPaths) const
{
    if (kind == Kind::Entry) {
        for (const VLPredicate::Expression& side :
             {source.leftExpression(), source.rightExpression()}) {
            // Keys that have a number or text slot are collected too, because OtherValuesContext
            // does not look there. "title = notes" adds both names, and a path used twice is added
            // once.
            if (side.isKeyPath && !keyPaths.contains(side.path))
                keyPaths.append(side.path);
        }
    }
    for (const Node& child : children)
        child.collectOtherKeyPaths(keyPaths);
}

VLEntryPredicate::VLEntryPredicate(const VLPredicate& predicate)
    : m_predicate(predicate)
    , m_root(std::make_unique<Node>(Node::compile(predicate)))
{
    // Runs after the tree is simplified, so paths from conditions that were dropped are not read
    // from the entries.
    m_root->collectOtherKeyPaths(m_otherKeyPaths);
}

// These are defined here because Node is complete only in this file, and std::unique_ptr needs the
// complete type to delete it.
VLEntryPredicate::~VLEntryPredicate() = default;
VLEntryPredicate::VLEntryPredicate(VLEntryPredicate&&) noexcept = default;
VLEntryPredicate& VLEntryPredicate::operator=(VLEntryPredicate&&) noexcept = default;

bool VLEntryPredicate::matches(const VLEntryValues& values) const
{
    return m_root->matches(values);
}
