#pragma once

#include "controls/delegatepointer.h"

#include <QSet>
#include <QWidget>

class QSpacerItem;
class QStackedWidget;

// What a tab host asks before it selects a tab and tells after.
class TabHostDelegate
{
public:
    virtual ~TabHostDelegate() = default;

    // False keeps the selected tab.
    virtual bool tabHostShouldSelect(int index) = 0;
    virtual void tabHostDidSelect(int index) = 0;
};

// Pages of which one shows at a time, as in a tab view without tabs: every selection is put to
// the delegate first, which may refuse it, and reported to it after. Without a delegate a
// selection just happens.
class TabHost : public QWidget
{
    Q_OBJECT

public:
    explicit TabHost(QWidget* parent = nullptr);

    void setDelegate(TabHostDelegate* delegate) { m_delegate = delegate; }
    // The host shows the page from now on and owns it while it stays there. Null adds an empty
    // page, which setPage() fills later.
    void addPage(QWidget* page);
    // Puts the page in place of the one at the index, keeping the selection: the page there
    // before leaves the host, and goes if it was an empty one. Null puts an empty page there.
    void setPage(int index, QWidget* page);
    int count() const;
    // The host is at least that large, larger where its pages need more.
    void setLeastSize(const QSize& size);
    // The tab selected last. It stays the same while a page is put in place, and is the tab
    // being left until a selection is done, also for what the pages' hiding and showing set
    // off in between (the stack's own index moves as pages are inserted before it).
    int selectedIndex() const;
    // False when the index names no page or the delegate refuses; selecting the selected tab
    // again asks nothing and reports nothing.
    bool selectTab(int index);

private:
    QWidget* pageOrEmpty(QWidget* page);

    QStackedWidget* m_pages;
    QSpacerItem* m_leastSize;
    QSet<const QWidget*> m_emptyPages;
    int m_selectedIndex = -1;
    DelegatePointer<TabHostDelegate> m_delegate;
};
