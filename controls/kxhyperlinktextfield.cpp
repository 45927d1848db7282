/*
 * Shows rich text in a QTextDocument laid out to the widget's width and opens its links on a
 * click. The document is drawn at the widget's origin without a margin, so mouse positions, hit
 * tests and link rectangles share one coordinate system. The rectangles are worked out from the
 * current layout on request and drive the cursor shape. A click is a left press followed by a
 * release inside the widget, and the press point decides which link it hits.
 */
#include "controls/kxhyperlinktextfield.h"

#include "controls/kithooks.h"
#include "kit/kxstring.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

using namespace Qt::Literals::StringLiterals;

KXHyperlinkTextField::KXHyperlinkTextField(QWidget* parent)
    : QWidget(parent)
{
    m_text.setDocumentMargin(0);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

// Copies the text by way of HTML, then makes the widget's own font the default for runs that name
// none. The width is applied before updateGeometry(), so the new size hint comes from the finished
// layout.
void KXHyperlinkTextField::setAttributedStringValue(const QTextDocument& text)
{
    m_text.setHtml(text.toHtml());
    m_text.setDefaultFont(font());
    setupTextSystem();
    updateGeometry();
    update();
}

bool KXHyperlinkTextField::isEmpty() const
{
    return kx::isNullOrEmpty(m_text.toPlainText());
}

void KXHyperlinkTextField::setupTextSystem()
{
    m_text.setTextWidth(width());
}

bool KXHyperlinkTextField::isOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http"_s || scheme == u"https"_s || scheme == u"mailto"_s);
}

QList<KXHyperlinkTextField::HyperlinkInfo> KXHyperlinkTextField::hyperlinkInfos() const
{
    QList<HyperlinkInfo> infos;
    if (isEmpty())
        return infos;
    const QAbstractTextDocumentLayout* layout = m_text.documentLayout();
    for (QTextBlock block = m_text.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment run = fragment.fragment();
            if (!run.charFormat().isAnchor())
                continue;
            // Line offsets count from the start of the block, run positions from the start of the
            // document. In a block at 100, a run at 110 of length 20 covers 10 to 30; if the first
            // line ends at 18, the run gives the pieces 10 to 18 and 18 to 30.
            const int start = run.position() - block.position();
            const int end = start + run.length();
            for (int index = 0; index < lines->lineCount(); ++index) {
                const QTextLine line = lines->lineAt(index);
                const int from = qMax(start, line.textStart());
                const int to = qMin(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal left = line.cursorToX(from);
                const qreal right = line.cursorToX(to);
                infos.append(
                    {run.position(), run.length(), QUrl(run.charFormat().anchorHref()),
                     QRectF(left, line.y(), right - left, line.height()).translated(origin)});
            }
        }
    }
    return infos;
}

int KXHyperlinkTextField::characterIndexAt(const QPointF& point) const
{
    return m_text.documentLayout()->hitTest(point, Qt::ExactHit);
}

QSize KXHyperlinkTextField::sizeHint() const
{
    return m_text.size().toSize().expandedTo(QSize(20, fontMetrics().height()));
}

void KXHyperlinkTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_text.drawContents(&painter, rect());
}

void KXHyperlinkTextField::resizeEvent(QResizeEvent* event)
{
    setupTextSystem();
    QWidget::resizeEvent(event);
}

void KXHyperlinkTextField::mouseMoveEvent(QMouseEvent* event)
{
    bool overLink = false;
    for (const HyperlinkInfo& info : hyperlinkInfos())
        overLink = overLink || info.rect.contains(event->position());
    setCursor(overLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void KXHyperlinkTextField::mousePressEvent(QMouseEvent* event)
{
    m_pressed = !isEmpty() && event->button() == Qt::LeftButton;
    m_pressPoint = event->position();
}

void KXHyperlinkTextField::mouseReleaseEvent(QMouseEvent* event)
{
    // The pressed flag is cleared whatever the outcome, so one press leads to at most one click.
    if (!std::exchange(m_pressed, false) || !rect().contains(event->position().toPoint()))
        return;
    const int index = characterIndexAt(m_pressPoint);
    if (index < 0)
        return;
    QList<QUrl> opened;
    for (const HyperlinkInfo& info : hyperlinkInfos()) {
        // A wrapped run has one info per line with the same position and length, so the list of
        // opened URLs keeps it from opening twice.
        if (index < info.position || index >= info.position + info.length ||
            opened.contains(info.url))
            continue;
        opened.append(info.url);
        if (isOpenableLink(info.url))
            kx::openUrl(info.url);
    }
}
