/*
 * Fills each divider with the separator colour: QSplitter calls createHandle when it needs a
 * handle, and the one it gets here, a child of the splitter, paints the exposed area.
 */
#include "controls/kxsplitview.h"

#include "controls/kitcolors.h"

#include <QPainter>
#include <QPaintEvent>

namespace {

class SeparatorHandle : public QSplitterHandle
{
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter(this).fillRect(event->rect(), KXSplitView::dividerColor());
    }
};

} // namespace

QColor KXSplitView::dividerColor()
{
    return KitColors::separator();
}

QSplitterHandle* KXSplitView::createHandle()
{
    return new SeparatorHandle(orientation(), this);
}
