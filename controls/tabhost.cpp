/*
 * Shows one page of a QStackedWidget at a time and puts each selectTab() change before an optional
 * delegate. The stack's order gives the tabs their indices, while m_selectedIndex records the
 * selection apart from the stack's current index. Null pages become empty widgets remembered in
 * m_emptyPages, which tells setPage() which replaced pages to delete.
 */
#include "controls/tabhost.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QStackedWidget>

TabHost::TabHost(QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_leastSize(new QSpacerItem(0, 0))
{
    // The spacer shares the pages' cell, so the cell is as large as the larger of the two.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages, 0, 0);
    layout->addItem(m_leastSize, 0, 0);
}

void TabHost::setLeastSize(const QSize& size)
{
    m_leastSize->changeSize(size.width(), size.height(), QSizePolicy::Minimum,
                            QSizePolicy::Minimum);
    // A layout does not notice changeSize() on its spacer by itself; without this it would go on
    // using the cached size.
    layout()->invalidate();
}

void TabHost::addPage(QWidget* page)
{
    m_pages->addWidget(pageOrEmpty(page));
    // The stack shows the first page added.
    if (m_selectedIndex < 0)
        m_selectedIndex = 0;
}

void TabHost::setPage(int index, QWidget* page)
{
    QWidget* replaced = m_pages->widget(index);
    if (!replaced || replaced == page)
        return;
    const bool selected = index == selectedIndex();
    // Inserted before the page it replaces, which moves up one.
    m_pages->insertWidget(index, pageOrEmpty(page));
    // With pages A and B and B selected, putting X at 1 gives A, X, B with B still showing, so the
    // stack is switched to X before B is removed.
    if (selected)
        m_pages->setCurrentIndex(index);
    // removeWidget() does not delete the page, so only an empty one made by pageOrEmpty() is
    // deleted below.
    m_pages->removeWidget(replaced);
    if (m_emptyPages.remove(replaced))
        delete replaced;
}

QWidget* TabHost::pageOrEmpty(QWidget* page)
{
    if (page)
        return page;
    auto* empty = new QWidget;
    m_emptyPages.insert(empty);
    return empty;
}

int TabHost::count() const
{
    return m_pages->count();
}

int TabHost::selectedIndex() const
{
    return m_selectedIndex;
}

bool TabHost::selectTab(int index)
{
    if (index < 0 || index >= count())
        return false;
    if (index == selectedIndex())
        return true;
    if (m_delegate && !m_delegate->tabHostShouldSelect(index))
        return false;
    m_pages->setCurrentIndex(index);
    m_selectedIndex = index;
    // Told last, when the stack and m_selectedIndex already agree on the new tab.
    if (m_delegate)
        m_delegate->tabHostDidSelect(index);
    return true;
}
