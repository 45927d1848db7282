#include "reports/layout/textflowcache.h"

#include "reports/layout/textflow.h"

#include <algorithm>

namespace {

thread_local TextFlowCache* currentCache = nullptr;

} // namespace

// The font is left out: a report sets a text in few fonts, and comparing fonts that share their
// data, as copies of the view's fonts do, is cheap where hashing one is not.
size_t qHash(const TextFlowCache::Key& key, size_t seed)
{
    const TextAttributes& attributes = key.attributes;
    return qHashMulti(seed, key.text, attributes.color.rgba(), attributes.alignment.toInt(),
                      attributes.wraps);
}

TextFlowCache::TextFlowCache()
    : m_previous(currentCache)
{
    currentCache = this;
}

TextFlowCache::~TextFlowCache()
{
    currentCache = m_previous;
}

std::shared_ptr<const TextFlow> TextFlowCache::flow(const QString& text,
                                                    const TextAttributes& attributes)
{
    if (!currentCache)
        return std::make_shared<const TextFlow>(text, attributes);
    std::shared_ptr<const TextFlow>& flow = currentCache->m_flows[Key{text, attributes}];
    if (!flow)
        flow = std::make_shared<const TextFlow>(text, attributes);
    return flow;
}

qreal TextFlowCache::lineHeightOfFont(const QFont& font)
{
    if (!currentCache)
        return TextFlow::lineHeightOfFont(font);
    auto& heights = currentCache->m_lineHeights;
    const auto known = std::find_if(heights.begin(), heights.end(),
                                    [&font](const auto& height) { return height.first == font; });
    if (known != heights.end())
        return known->second;
    return heights.emplace_back(font, TextFlow::lineHeightOfFont(font)).second;
}
