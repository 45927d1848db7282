#include "model/vltextpattern.h"

using namespace Qt::Literals::StringLiterals;

VLTextPattern VLTextPattern::wildcards(const QString& pattern, Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    for (const QString& line : pattern.split(u'\n'))
        made.m_lines.emplace_back(line, caseSensitivity, WildcardPattern::Extent::WholeText);
    return made;
}

VLTextPattern VLTextPattern::regularExpression(const QString& pattern,
                                               Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    // The limits stand first, where the pattern's own text cannot change them.
    made.m_expression.emplace(
        u"(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)"_s.arg(matchLimit).arg(depthLimit) +
            QRegularExpression::anchoredPattern(pattern),
        caseSensitivity == Qt::CaseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                               : QRegularExpression::NoPatternOption);
    return made;
}

bool VLTextPattern::matches(QStringView text) const
{
    if (m_expression)
        return m_expression->isValid() && m_expression->match(text).hasMatch();
    qsizetype start = 0;
    for (const WildcardPattern& line : m_lines) {
        if (start > text.size())
            return false;
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (!line.matches(text.sliced(start, end - start)))
            return false;
        start = end + 1;
    }
    // Every line of the text had a line of the pattern.
    return start > text.size();
}
