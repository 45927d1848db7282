#pragma once

#include "reports/layout/textattributes.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class TextFlow;

// The texts of one layout of a report, each made once: parts that show the same plain text in
// the same attributes share one flow, and with it the lines it breaks into at each width, so
// that a heading or a state repeated on every row is laid out once. The report view keeps one
// for each layout it makes. While a cache lives it serves every part made on its thread; with
// none, each part gets a flow of its own.
class TextFlowCache
{
public:
    TextFlowCache();
    ~TextFlowCache();
    TextFlowCache(const TextFlowCache&) = delete;
    TextFlowCache& operator=(const TextFlowCache&) = delete;

    // The flow of a non-empty plain text in the attributes.
    static std::shared_ptr<const TextFlow> flow(const QString& text,
                                                const TextAttributes& attributes);
    // TextFlow::lineHeightOfFont(), measured once for each font.
    static qreal lineHeightOfFont(const QFont& font);

private:
    struct Key
    {
        QString text;
        TextAttributes attributes;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    TextFlowCache* const m_previous;
    QHash<Key, std::shared_ptr<const TextFlow>> m_flows;
    // A report uses few fonts.
    std::vector<std::pair<QFont, qreal>> m_lineHeights;
};
