#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVarLengthArray>

#include <memory>
#include <optional>

class VLTextPattern;
class VLValueSet;

// A condition over the key-value access of records: comparisons of key paths with constants
// or other key paths, combined with AND, OR and NOT. Its text form is the predicate format
// that stored filters keep; predicateFormat() prints what fromFormat() reads.
class VLPredicate
{
public:
    enum class Type { True, False, And, Or, Not, Comparison };
    enum class Operator {
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Equal,
        NotEqual,
        Matches,
        Like,
        BeginsWith,
        EndsWith,
        In,
        Contains,
        Between
    };
    enum Option { NoOptions = 0, CaseInsensitive = 1, DiacriticInsensitive = 2 };
    // Date constants in the text form count seconds from 2001-01-01 00:00 GMT; this is that
    // moment in seconds since 1970.
    static constexpr qint64 referenceDateOffset = 978307200;

    // One side of a comparison: a key path, or a constant (nil is a null QVariant, dates
    // are QDateTime, lists are QVariantList).
    struct Expression
    {
        static Expression keyPath(const QString& path) { return {true, path, {}}; }
        static Expression constant(const QVariant& value) { return {false, {}, value}; }
        bool isKeyPath = false;
        QString path;
        QVariant value;
        bool operator==(const Expression& other) const;
    };

    // TRUEPREDICATE.
    VLPredicate();
    static VLPredicate truePredicate();
    static VLPredicate falsePredicate();
    static VLPredicate andPredicate(const QList<VLPredicate>& subpredicates);
    static VLPredicate orPredicate(const QList<VLPredicate>& subpredicates);
    static VLPredicate notPredicate(const VLPredicate& subpredicate);
    // With any set, the left side is a list and one element meeting the comparison suffices.
    static VLPredicate comparison(const Expression& left, Operator op, const Expression& right,
                                  int options = NoOptions, bool any = false);

    // Reads the predicate format; %@, %K and the integer and real placeholders take the
    // arguments in order. Nothing, with the reason in error, when the text does not parse.
    static std::optional<VLPredicate>
    fromFormat(const QString& format, const QVariantList& arguments = {}, QString* error = nullptr);
    QString predicateFormat() const;

    Type type() const;
    bool isCompound() const;
    QList<VLPredicate> subpredicates() const;
    Operator comparisonOperator() const;
    Expression leftExpression() const;
    Expression rightExpression() const;
    int options() const;
    bool isAny() const;
    // The prepared pattern of a LIKE, MATCHES, CONTAINS or IN comparison with a text; null
    // otherwise.
    const VLTextPattern* textPattern() const;
    // The prepared elements of an IN comparison with a list; null otherwise.
    const VLValueSet* valueSet() const;
    // Whether an ordering or equality operator holds for an order (negative, 0, positive).
    static bool orders(Operator op, int order);
    // The levels of the tree: each NOT, AND and OR, and each list within a constant.
    int nestingDepth() const;
    // The comparisons in the tree.
    qsizetype conditionCount() const;
    // Whether no comparison costs more for each character it tests than
    // VLTextPattern::maximumPatternLength allows (VLTextPattern::isCostBounded()).
    bool isCostBounded() const;
    // Whether the regular expression of a MATCHES comparison in the tree does not compile
    // (VLTextPattern::isValid()).
    bool hasInvalidPattern() const;

    // The values that a predicate reads from one record.
    class Context
    {
    public:
        virtual ~Context() = default;
        // Whether the records have the key at all; a comparison naming a key they lack, as a
        // hand-edited or foreign file may, is false.
        virtual bool knowsKey(const QString& keyPath);
        // Stays valid until the next call of value().
        virtual const QVariant& value(const QString& keyPath) = 0;
        // The key path's text folded for the comparison options.
        virtual QString foldedText(const QString& keyPath, int options);
    };
    // The text without its diacritics when the options ask for it. Case is not folded: texts
    // compare case-insensitively instead.
    static QString foldedText(const QString& text, int options);

    // A comparison with a null or missing value is false, except with nil itself.
    bool evaluate(Context& context) const;
    template <class Record> bool evaluateWithObject(const Record& record) const;

    bool operator==(const VLPredicate& other) const;

private:
    struct Node;
    explicit VLPredicate(std::shared_ptr<const Node> node);

    std::shared_ptr<const Node> m_node;
};

// Reads each key of one record once and folds each text once, for evaluating several
// predicates against the same record.
template <class Record> class VLRecordPredicateContext : public VLPredicate::Context
{
public:
    explicit VLRecordPredicateContext(const Record& record)
        : m_record(record)
    {}

    bool knowsKey(const QString& keyPath) override { return Record::hasKey(keyPath); }
    const QVariant& value(const QString& keyPath) override
    {
        for (const auto& [key, value] : m_values) {
            if (key == keyPath)
                return value;
        }
        m_values.append({keyPath, m_record.valueForKey(keyPath)});
        return m_values.back().second;
    }
    QString foldedText(const QString& keyPath, int options) override
    {
        for (const Folded& folded : m_folded) {
            if (folded.options == options && folded.keyPath == keyPath)
                return folded.text;
        }
        m_folded.append(
            {keyPath, options, VLPredicate::foldedText(value(keyPath).toString(), options)});
        return m_folded.back().text;
    }

private:
    struct Folded
    {
        QString keyPath;
        int options;
        QString text;
    };
    const Record& m_record;
    QVarLengthArray<std::pair<QString, QVariant>, 8> m_values;
    QVarLengthArray<Folded, 4> m_folded;
};

template <class Record> bool VLPredicate::evaluateWithObject(const Record& record) const
{
    VLRecordPredicateContext<Record> context(record);
    return evaluate(context);
}

Q_DECLARE_METATYPE(VLPredicate)
