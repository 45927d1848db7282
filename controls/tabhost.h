#pragma once

#include "controls/delegatepointer.h"

#include <QWidget>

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
    // The host shows the page from now on and owns it while it stays there.
    void addPage(QWidget* page);
    int count() const;
    int selectedIndex() const;
    // False when the index names no page or the delegate refuses; selecting the selected tab
    // again asks nothing and reports nothing.
    bool selectTab(int index);

private:
    QStackedWidget* m_pages;
    DelegatePointer<TabHostDelegate> m_delegate;
};
