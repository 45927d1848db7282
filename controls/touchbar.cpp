/*
 * Keeps a touch bar's contents as plain objects. A bar makes its items through the factory on
 * request and owns them by identifier, and a tap is an ordinary method call that runs the item's
 * stored callback. A popover item owns a second bar and a group item owns further items, so they
 * are destroyed along with the bar that holds them.
 */
#include "controls/touchbar.h"

using namespace Qt::Literals::StringLiterals;

const QString TouchBar::otherItemsProxyItemIdentifier =
    u"NSTouchBarItemIdentifierOtherItemsProxy"_s;

TouchBar::TouchBar(QStringList defaultItemIdentifiers, ItemFactory factory)
    : m_defaultItemIdentifiers(std::move(defaultItemIdentifiers))
    , m_factory(std::move(factory))
{}

TouchBar::~TouchBar() = default;

TouchBarItem* TouchBar::itemForIdentifier(const QString& identifier)
{
    auto found = m_items.find(identifier);
    if (found == m_items.end()) {
        std::unique_ptr<TouchBarItem> item = m_factory ? m_factory(identifier) : nullptr;
        // A refusal is not remembered, so the factory is asked again at the next call for this
        // identifier.
        if (!item)
            return nullptr;
        found = m_items.emplace(identifier, std::move(item)).first;
    }
    // The bar keeps ownership. Entries are not removed or replaced, so the pointer stays valid as
    // long as the bar does.
    return found->second.get();
}

TouchBar* TouchBar::otherItemsTouchBar() const
{
    return m_otherItemsProvider ? m_otherItemsProvider() : nullptr;
}

void TouchBar::setOtherItemsProvider(std::function<TouchBar*()> provider)
{
    m_otherItemsProvider = std::move(provider);
}

// The bar must not be null, since popoverTouchBar() dereferences it. The collapsed button starts
// without title or action, and both are set through collapsedRepresentation().
TouchBarPopoverItem::TouchBarPopoverItem(const QString& identifier,
                                         std::unique_ptr<TouchBar> popoverTouchBar)
    : TouchBarItem(identifier)
    , m_collapsedRepresentation(
          std::make_unique<TouchBarButtonItem>(identifier, QString(), nullptr))
    , m_popoverTouchBar(std::move(popoverTouchBar))
{}

TouchBarPopoverItem::~TouchBarPopoverItem() = default;

TouchBarSegmentedControlItem::TouchBarSegmentedControlItem(const QString& identifier,
                                                           const QStringList& labels,
                                                           std::function<void(int)> action)
    : TouchBarItem(identifier)
    , m_labels(labels)
    , m_action(std::move(action))
{}

bool TouchBarSegmentedControlItem::selectSegmentWithTag(int tag)
{
    // Three labels allow the tags 0 to 2. A tag of -1 is refused, so a selection once made cannot
    // be cleared this way.
    if (tag < 0 || tag >= m_labels.size())
        return false;
    m_selectedSegment = tag;
    return true;
}

void TouchBarSegmentedControlItem::tap(int segment)
{
    // The selection changes before the action runs, so the action already sees the new one.
    // Tapping the selected segment runs the action again.
    if (!selectSegmentWithTag(segment))
        return;
    if (m_action)
        m_action(segment);
}

TouchBarButtonItem::TouchBarButtonItem(const QString& identifier, const QString& title,
                                       std::function<void()> action)
    : TouchBarItem(identifier)
    , m_title(title)
    , m_action(std::move(action))
{}

void TouchBarButtonItem::tap() const
{
    if (!m_enabled)
        return;
    // The action may discard the bar and this item with it.
    const auto action = m_action;
    // An item may have no action, and calling an empty std::function would throw.
    if (action)
        action();
}

TouchBarGroupItem::TouchBarGroupItem(const QString& identifier,
                                     std::vector<std::unique_ptr<TouchBarItem>> items)
    : TouchBarItem(identifier)
    , m_items(std::move(items))
{}

TouchBarGroupItem::~TouchBarGroupItem() = default;
