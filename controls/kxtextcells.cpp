/*
 * Paints cells with a strike-through line or a capsule background, and expands cut-off text into a
 * window over its cell. For the expansion, a tooltip event makes helpEvent compute a frame, close
 * any earlier window and, if the frame is not empty, show a new one. From then on the delegate
 * filters the events of the view's viewport and closes the window through closeExpansion. The
 * frame's height and the window's painting both rest on layoutWrapped, so the two break lines
 * alike.
 */
#include "controls/kxtextcells.h"

#include "kit/linebreaker.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

void KXStrikeThroughTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The base class fills its own copy of the option, so a second one is filled here to get the
    // index's palette. The line is drawn last to lie over the text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRectF frame = opt.rect;
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    painter->drawLine(frame.bottomLeft(), frame.topRight());
    painter->restore();
}

void VLBadgeTextFieldCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const QRectF frame = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A radius of half the height makes the short ends semicircles: a cell 20 high gets a radius
    // of 10.
    capsule.addRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter->fillPath(capsule, badgeColor());
    painter->restore();
    QStyleOptionViewItem opt = option;
    opt.state &= ~QStyle::State_Selected; // the capsule is the background
    opt.displayAlignment = Qt::AlignCenter;
    QStyledItemDelegate::paint(painter, opt, index);
}

QSize VLBadgeTextFieldCell::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2, 0);
}

namespace {

// Lays the text out in lines of the width, broken at words and, within a word longer than a
// line, anywhere.
void layoutWrapped(QTextLayout& layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    kx::LineBreaker breaker(layout);
    qreal y = 0;
    for (QTextLine line = breaker.createLine(width); line.isValid();
         line = breaker.createLine(width)) {
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// QTextLayout breaks a line at QChar::LineSeparator but not at a newline character, so newlines
// are replaced before layout.
QString withLineSeparators(QString text)
{
    return text.replace(u'\n', QChar::LineSeparator);
}

// The whole text wrapped at the width it is given.
class ExpansionView : public QWidget
{
public:
    // Input passes through the window to the viewport beneath, whose events decide when to close
    // it. Showing it must not take the focus from the list, and closing it also deletes it.
    ExpansionView(QWidget* owner, QString text, const QFont& font)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
        , m_text(std::move(text))
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        setFont(font);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
        painter.setPen(palette().color(QPalette::ToolTipText));
        QTextLayout layout(withLineSeparators(m_text), font(), this);
        // Must be the width used in expansionFrameWithFrame, or the lines would break differently
        // and not fit the measured height.
        layoutWrapped(layout, width() - 2 * RWExpansionTextFieldCell::textMargin);
        layout.draw(&painter, QPointF(RWExpansionTextFieldCell::textMargin, 0));
    }

private:
    QString m_text;
};

} // namespace

QRect RWExpansionTextFieldCell::expansionFrameWithFrame(const QRect& frame, const QString& text,
                                                        const QFont& font)
{
    const QFontMetrics metrics(font);
    const int textWidth = frame.width() - 2 * textMargin;
    if (text.isEmpty() || textWidth <= 0 || metrics.horizontalAdvance(text) <= textWidth)
        return {};
    QTextLayout layout(withLineSeparators(text), font);
    layoutWrapped(layout, textWidth);
    const int height = int(std::ceil(layout.boundingRect().height()));
    return {frame.topLeft(), QSize(frame.width(), qMax(frame.height(), height))};
}

bool RWExpansionTextFieldCell::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip || !view)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QRect frame = expansionFrameWithFrame(opt.rect, opt.text, opt.font);
    // Closed even when the new cell needs no expansion, so at most one window and one event filter
    // exist at a time.
    closeExpansion();
    if (frame.isEmpty())
        return false;
    showExpansion(view, opt.rect, frame, opt.text, opt.font);
    return true;
}

void RWExpansionTextFieldCell::showExpansion(QAbstractItemView* view, const QRect& cellFrame,
                                             const QRect& frame, const QString& text,
                                             const QFont& font)
{
    auto* expansion = new ExpansionView(view, text, font);
    expansion->setGeometry(QRect(view->viewport()->mapToGlobal(frame.topLeft()), frame.size()));
    expansion->show();
    m_expansion = expansion;
    m_cellFrame = cellFrame;
    m_watchedViewport = view->viewport();
    m_watchedViewport->installEventFilter(this);
}

void RWExpansionTextFieldCell::closeExpansion()
{
    if (m_watchedViewport)
        m_watchedViewport->removeEventFilter(this);
    m_watchedViewport = nullptr;
    if (m_expansion)
        m_expansion->close();
    // Cleared at once because the closed window is deleted only later, and expansionWindow must
    // already return null.
    m_expansion = nullptr;
}

bool RWExpansionTextFieldCell::eventFilter(QObject* watched, QEvent* event)
{
    // Editors opened by the delegate are filtered through this method too; their events go to the
    // base class.
    if (watched != m_watchedViewport)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // Tested against the cell, not the possibly taller expansion; position and frame are both
        // in viewport coordinates.
        if (!m_cellFrame.contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            closeExpansion();
        break;
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::Hide:
    case QEvent::Resize:
    case QEvent::Move:
        closeExpansion();
        break;
    default:
        break;
    }
    // The viewport is no editor: the inherited filter must not see its events.
    return false;
}
