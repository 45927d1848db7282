#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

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
    static std::optional<VLPredicate> fromFormat(const QString& format,
                                                 const QVariantList& arguments = {},
                                                 QString* error = nullptr);
    QString predicateFormat() const;

    Type type() const;
    bool isCompound() const;
    QList<VLPredicate> subpredicates() const;
    Operator comparisonOperator() const;
    Expression leftExpression() const;
    Expression rightExpression() const;
    int options() const;
    bool isAny() const;
    // Every key path the predicate reads.
    QStringList keyPaths() const;

    // A comparison with a null or missing value is false, except with nil itself.
    using ValueForKeyPath = std::function<QVariant(const QString&)>;
    bool evaluate(const ValueForKeyPath& valueForKeyPath) const;
    template <class Record> bool evaluateWithObject(const Record& record) const
    {
        return evaluate([&record](const QString& key) { return record.valueForKey(key); });
    }

    bool operator==(const VLPredicate& other) const;

private:
    struct Node;
    explicit VLPredicate(std::shared_ptr<const Node> node);

    std::shared_ptr<const Node> m_node;
};

Q_DECLARE_METATYPE(VLPredicate)
