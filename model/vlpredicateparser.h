#pragma once

#include "model/vlpredicate.h"

#include <QString>
#include <QVariantList>

#include <optional>

// Reads one text of the predicate format: case-insensitive keywords, the comparison
// operators in all their spellings, [c], [d] and [cd] options, quoted texts, numbers, nil,
// lists in braces, dates in their CAST form, and placeholders bound to the arguments.
class VLPredicateParser
{
public:
    // Predicates nested deeper than this are refused (see VLPredicate::nestingDepth()).
    static constexpr int maximumNesting = 100;
    // The parser's own depth is limited too, so that no text can exhaust the stack. The
    // printed form of an accepted predicate needs at most two levels for each of its levels
    // (a NOT and a parenthesis) and two more, so it always reads back.
    static constexpr int maximumRecursion = 2 * maximumNesting + 2;

    VLPredicateParser(const QString& text, const QVariantList& arguments);

    // Nothing, with the reason and position in error, when the text does not parse.
    std::optional<VLPredicate> parse(QString* error);
    // Whether the key path, written as it is, reads back as itself and not as a number,
    // a constant or nothing at all; a "#" in front makes the others key paths.
    static bool readsAsBareKeyPath(const QString& path);

private:
    class Recursion;

    std::optional<VLPredicate> parseOr();
    std::optional<VLPredicate> parseAnd();
    std::optional<VLPredicate> parseNot();
    std::optional<VLPredicate> parsePrimary();
    std::optional<VLPredicate> parseComparison();
    std::optional<VLPredicate::Operator> parseOperator();
    int parseOptions();
    std::optional<VLPredicate::Expression> parseExpression();
    std::optional<VLPredicate::Expression> parsePlaceholder();
    // nil, null, TRUE, YES, FALSE, NO or a CAST date; nothing for any other word.
    std::optional<QVariant> parseKeywordConstant();
    std::optional<QVariant> parseConstant();
    std::optional<QString> parseQuotedText();
    std::optional<QVariant> parseNumber();
    QString parseIdentifier();

    void skipBlanks();
    bool atEnd();
    bool consume(QStringView symbol);
    // A keyword in any letter case, not followed by a character of an identifier.
    bool consumeKeyword(QStringView keyword);
    void fail(const QString& reason);

    QString m_text;
    QVariantList m_arguments;
    qsizetype m_position = 0;
    qsizetype m_nextArgument = 0;
    int m_recursion = 0;
    QString m_error;
};
