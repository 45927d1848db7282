#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TouchBarItem;

// A Touch Bar as data only. No such bar exists on this platform, so nothing is shown, but a
// window's bar holds its items with their titles, selections and actions and follows the window.
// Items are made by the bar's factory, each the first time it is asked for.
class TouchBar
{
public:
    // Stands for the items of whatever has the focus, after the bar's own.
    static const QString otherItemsProxyItemIdentifier;

    using ItemFactory = std::function<std::unique_ptr<TouchBarItem>(const QString& identifier)>;

    TouchBar(QStringList defaultItemIdentifiers, ItemFactory factory);
    ~TouchBar();

    QStringList defaultItemIdentifiers() const { return m_defaultItemIdentifiers; }
    // Null when the factory makes no item for the identifier.
    TouchBarItem* itemForIdentifier(const QString& identifier);

    // The bar whose items stand where the proxy stands, asked of the provider at each call;
    // null when nothing offers items there.
    TouchBar* otherItemsTouchBar() const;
    void setOtherItemsProvider(std::function<TouchBar*()> provider);

private:
    QStringList m_defaultItemIdentifiers;
    ItemFactory m_factory;
    std::function<TouchBar*()> m_otherItemsProvider;
    std::map<QString, std::unique_ptr<TouchBarItem>> m_items;
};

class TouchBarItem
{
public:
    static constexpr int visibilityPriorityNormal = 0;
    static constexpr int visibilityPriorityHigh = 1000;

    explicit TouchBarItem(const QString& identifier)
        : m_identifier(identifier)
    {}
    virtual ~TouchBarItem() = default;

    QString identifier() const { return m_identifier; }
    int visibilityPriority() const { return m_visibilityPriority; }
    void setVisibilityPriority(int priority) { m_visibilityPriority = priority; }

private:
    QString m_identifier;
    int m_visibilityPriority = visibilityPriorityNormal;
};

// A button with a title, an image (its name among the images), a tag and an enabled state; a
// tap runs its action while it is enabled.
class TouchBarButtonItem : public TouchBarItem
{
public:
    TouchBarButtonItem(const QString& identifier, const QString& title,
                       std::function<void()> action);

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString imageName() const { return m_imageName; }
    void setImageName(const QString& imageName) { m_imageName = imageName; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void tap() const;

private:
    QString m_title;
    QString m_imageName;
    int m_tag = 0;
    bool m_enabled = true;
    std::function<void()> m_action;
};

// A button that opens a bar of its own in place of the window's when held; a tap runs the
// button's action. The opened bar has a close button.
class TouchBarPopoverItem : public TouchBarItem
{
public:
    TouchBarPopoverItem(const QString& identifier, std::unique_ptr<TouchBar> popoverTouchBar);
    ~TouchBarPopoverItem() override;

    // The button shown while the bar is closed; it has the item's identifier.
    TouchBarButtonItem& collapsedRepresentation() const { return *m_collapsedRepresentation; }
    TouchBar& popoverTouchBar() const { return *m_popoverTouchBar; }

private:
    std::unique_ptr<TouchBarButtonItem> m_collapsedRepresentation;
    std::unique_ptr<TouchBar> m_popoverTouchBar;
};

// Labelled segments with tags, one of them selected; a tap selects a segment and runs the
// action with its index.
class TouchBarSegmentedControlItem : public TouchBarItem
{
public:
    TouchBarSegmentedControlItem(const QString& identifier, const QStringList& labels,
                                 std::function<void(int segment)> action);

    QStringList labels() const { return m_labels; }
    // Segment i is tagged i.
    int selectedSegment() const { return m_selectedSegment; }
    // False, and nothing changes, when no segment has the tag.
    bool selectSegmentWithTag(int tag);
    // What a tap on the segment does.
    void tap(int segment);

private:
    QStringList m_labels;
    std::function<void(int)> m_action;
    int m_selectedSegment = -1;
};

// Items shown side by side as one.
class TouchBarGroupItem : public TouchBarItem
{
public:
    TouchBarGroupItem(const QString& identifier, std::vector<std::unique_ptr<TouchBarItem>> items);
    ~TouchBarGroupItem() override;

    const std::vector<std::unique_ptr<TouchBarItem>>& items() const { return m_items; }

private:
    std::vector<std::unique_ptr<TouchBarItem>> m_items;
};
