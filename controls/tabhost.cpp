#include "controls/tabhost.h"

#include <QStackedWidget>
#include <QVBoxLayout>

TabHost::TabHost(QWidget* parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
}

void TabHost::addPage(QWidget* page)
{
    m_pages->addWidget(page);
}

int TabHost::count() const
{
    return m_pages->count();
}

int TabHost::selectedIndex() const
{
    return m_pages->currentIndex();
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
    if (m_delegate)
        m_delegate->tabHostDidSelect(index);
    return true;
}
