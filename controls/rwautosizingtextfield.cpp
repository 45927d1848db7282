/*
 * Measures text to give fields a natural size, and asks the layout to look again whenever
 * something that size depends on changes. In the fields, sizeHint() rounds up
 * intrinsicContentSize(), which prefers the lines already laid out and measures the text
 * separately when those do not fit the question. Subclasses steer this through unlimitedSides()
 * and textDidChange(), or override the size itself. The text view at the end works differently: it
 * fixes its own height in updateSize(). Having the focus counts as editing throughout the fields.
 */
#include "controls/rwautosizingtextfield.h"

#include "controls/kxsizelimits.h"
#include "kit/kxstring.h"
#include "kit/textmeasuring.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace {

// Fills the edit with the text, its wrapping chosen first: the text is laid out as it goes in,
// and changing the wrapping afterwards would lay it out again.
void setWrappedPlainText(QPlainTextEdit& edit, const QString& text)
{
    const QTextOption::WrapMode mode = kx::wrapModeForText(text);
    // The blocker keeps the clearing from being reported as an edit to an empty text;
    // setPlainText() below still reports the new one.
    if (mode != edit.wordWrapMode()) {
        // The text shown so far goes first, so that it is not laid out in the new wrapping.
        const QSignalBlocker quiet(&edit);
        edit.clear();
        edit.setWordWrapMode(mode);
    }
    edit.setPlainText(text);
}

} // namespace

RWAutosizingTextField::RWAutosizingTextField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setWraps(false);
    // A text set without the focus does not reach textDidChange(), which is why setObjectValue()
    // updates the geometry itself.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (isEditing())
            textDidChange();
    });
}

void RWAutosizingTextField::setMinSize(const QSizeF& size)
{
    m_minSize = size;
    updateGeometry();
}

void RWAutosizingTextField::setMaxSize(const QSizeF& size)
{
    m_maxSize = size;
    updateGeometry();
}

void RWAutosizingTextField::setWraps(bool wraps)
{
    setLineWrapMode(wraps ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    updateGeometry();
}

void RWAutosizingTextField::setObjectValue(const QString& text)
{
    setWrappedPlainText(*this, text);
    updateGeometry();
}

Qt::Orientations RWAutosizingTextField::unlimitedSides() const
{
    return wraps() ? Qt::Vertical : Qt::Horizontal;
}

// The text's box grows by the margins on both sides, then by the editing allowance, and is limited
// last. With a document margin of 4 and a frame of 1, margins is 10: a wrapped text of 100 by 16
// gives 110 by 26, and 114 by 31 while edited in a framed field.
QSizeF RWAutosizingTextField::intrinsicContentSize() const
{
    const QString text = toPlainText();
    if (!isEditing() && kx::isNullOrEmpty(text))
        return QPlainTextEdit::sizeHint();
    const qreal margins = 2 * (document()->documentMargin() + frameWidth());
    const Qt::Orientations unlimited = unlimitedSides();
    QSizeF size;
    if (const std::optional<QSizeF> shown = shownTextSize(unlimited)) {
        size = *shown;
    } else {
        const qreal boxWidth = unlimited & Qt::Horizontal ? kx::unboundedLength : width() - margins;
        size = kx::sizeForWidthHeightFont(text, boxWidth, kx::unboundedLength, font());
    }
    // An empty text being edited still gets the height of one line.
    size.rheight() = qMax(size.height(), QFontMetricsF(font()).height());
    size += QSizeF(margins, margins);
    if (isEditing() && isBezeled())
        size += QSizeF(4, 5);
    // Without wrapping, the height measured above is dropped for the present one, so just the
    // width follows the text.
    if (!wraps())
        size.setHeight(height());
    return kx::limitedNaturalSize(size, m_minSize, m_maxSize);
}

std::optional<QSizeF> RWAutosizingTextField::shownTextSize(Qt::Orientations unlimited) const
{
    // The viewport has taken the field's width when it is as wide as the field less its frame
    // and a vertical scroll bar that shows.
    const QScrollBar* bar = verticalScrollBar();
    const int barWidth = bar->isVisibleTo(this) ? bar->width() : 0;
    // Lines wrapped to the field's width cannot tell how wide the text would run without limit, so
    // a wrapping table field is measured separately. The width comparison catches a viewport that
    // has not yet followed a resize, whose lines still have the old wrapping.
    const bool measuredAsShown =
        !wraps() || (!(unlimited & Qt::Horizontal) &&
                     viewport()->width() == width() - 2 * frameWidth() - barWidth);
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!measuredAsShown || !layout)
        return std::nullopt;
    QSizeF used;
    // "a\n" makes two blocks, the second of length 1 for its separator alone, and counts as one
    // line. An empty document's single block is kept, so it counts as one line too.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A trailing line break adds no empty line.
        if (block.length() == 1 && !block.next().isValid() && block != document()->begin())
            break;
        // Qt lays blocks out lazily; a block not yet laid out would have no lines to add.
        layout->ensureBlockLayout(block);
        const QTextLayout* lines = block.layout();
        for (int index = 0; index < lines->lineCount(); ++index) {
            const QTextLine line = lines->lineAt(index);
            used.setWidth(std::max(used.width(), line.naturalTextWidth()));
            used.rheight() += line.height();
        }
    }
    return used;
}

QSize RWAutosizingTextField::sizeHint() const
{
    const QSizeF size = intrinsicContentSize();
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void RWAutosizingTextField::textDidChange()
{
    updateGeometry();
}

void RWAutosizingTextField::keyPressEvent(QKeyEvent* event)
{
    // Return with Shift or Ctrl ends the edit too; with Alt it goes on to Qt's handling. The text
    // stays selected, and nothing here moves the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & Qt::AltModifier)) {
        selectAll();
        emit editingFinished();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RWAutosizingTextField::insertFromMimeData(const QMimeData* source)
{
    // A pasted or dropped text is laid out as it goes in: when the text it makes holds long runs
    // too many for word wrapping, the field wraps anywhere first.
    if (source->hasText()) {
        const QTextCursor cursor = textCursor();
        QString made = toPlainText();
        // Builds the text as it will be: with "bc" selected in "abcd", pasting "X" gives "aXd".
        // This step can switch to wrapping anywhere but not back; setObjectValue() chooses the
        // wrapping afresh.
        made.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                     source->text());
        if (kx::wrapModeForText(made) == QTextOption::WrapAnywhere)
            setWordWrapMode(QTextOption::WrapAnywhere);
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void RWAutosizingTextField::resizeEvent(QResizeEvent* event)
{
    // A wrapped text's height depends on the width alone, so a change of height by the layout does
    // not set off another round.
    const bool widthChanged = event->oldSize().width() != event->size().width();
    QPlainTextEdit::resizeEvent(event);
    if (widthChanged)
        updateGeometry();
}

Qt::Orientations RWAutosizingTableTextField::unlimitedSides() const
{
    return wraps() ? Qt::Horizontal | Qt::Vertical : Qt::Horizontal;
}

void RWAutosizingTableTextField::textDidChange()
{
    // The layout is told first, then the delegate, which gets the unrounded size.
    RWAutosizingTextField::textDidChange();
    if (m_delegate)
        m_delegate->textFieldDidChangeSizeString(this, intrinsicContentSize(), toPlainText());
}

void RWAutosizingTableTextFieldDelegate::textFieldDidChangeSizeString(RWAutosizingTableTextField*,
                                                                      const QSizeF&, const QString&)
{}

RWExpandingTextField::RWExpandingTextField(QWidget* parent)
    : RWAutosizingTextField(parent)
{
    setWraps(true);
}

void RWExpandingTextField::setDefaultHeight(qreal height)
{
    m_defaultHeight = height;
    updateGeometry();
}

void RWExpandingTextField::setExpanded(bool expanded)
{
    m_expanded = expanded;
    updateGeometry();
}

QSizeF RWExpandingTextField::neededSize() const
{
    if (!isEditing() && kx::isNullOrEmpty(toPlainText()))
        return {qreal(width()), m_defaultHeight};
    // The base class is named on purpose: the virtual call would come back to this class's
    // intrinsicContentSize(), which calls neededSize(), without end.
    QSizeF size = RWAutosizingTextField::intrinsicContentSize();
    size.setHeight(qMax(size.height(), m_defaultHeight));
    return size;
}

QSizeF RWExpandingTextField::intrinsicContentSize() const
{
    // Resting cuts no line off: what the field holds is what the person sees.
    return m_expanded ? neededSize() : QSizeF(width(), neededSize().height());
}

void RWExpandingTextField::focusInEvent(QFocusEvent* event)
{
    RWAutosizingTextField::focusInEvent(event);
    setExpanded(true);
}

void RWExpandingTextField::focusOutEvent(QFocusEvent* event)
{
    // Tabbing on through the fields keeps it expanded; leaving any other way brings it to rest.
    const bool keepsExpanded =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (!keepsExpanded)
        setExpanded(false);
    RWAutosizingTextField::focusOutEvent(event);
}

void RWExpandingTextField::textDidChange()
{
    if (m_expanded)
        updateGeometry();
}

RWAutosizingTextView::RWAutosizingTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    document()->setDocumentMargin(2);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, &RWAutosizingTextView::updateSize);
}

void RWAutosizingTextView::setMaxHeight(qreal maxHeight)
{
    m_maxHeight = maxHeight;
    updateSize();
}

void RWAutosizingTextView::setObjectValue(const QVariant& value)
{
    m_objectValue = value;
    setWrappedPlainText(*this, value.typeId() == QMetaType::QString ? value.toString() : QString());
    updateSize();
}

// The height is at least one line, then capped, then 6 is added: a text 40 high with a cap of 30
// makes the view 36 high. As the cap comes second, a cap below one line wins. The width is kept at
// 1 or more for a view that has no room yet.
void RWAutosizingTextView::updateSize()
{
    const qreal textWidth = viewport()->width() - 2 * document()->documentMargin();
    qreal used = kx::heightForWidthFont(toPlainText(), qMax<qreal>(1, textWidth), font());
    used = qMax(used, QFontMetricsF(font()).height());
    if (m_maxHeight > 0)
        used = qMin(used, m_maxHeight);
    setFixedHeight(int(std::ceil(used + 6)));
}

void RWAutosizingTextView::keyPressEvent(QKeyEvent* event)
{
    // Return is swallowed here with any modifier, and no signal tells of it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        selectAll();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void RWAutosizingTextView::setCaretVisible(bool visible)
{
    setCursorWidth(visible ? 1 : 0);
}

void RWAutosizingTextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    setCaretVisible(true);
}

void RWAutosizingTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // textCursor() returns a copy, so the move takes effect once it is set back; this also scrolls
    // the view to its start.
    QTextCursor start = textCursor();
    start.setPosition(0);
    setTextCursor(start);
    setCaretVisible(false);
}

void RWAutosizingTextView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // updateSize() fixes the height, which can resize the view and lead back here; comparing
    // widths ends that round. The initial -1 makes the first resize measure.
    if (width() != m_lastWidth) {
        m_lastWidth = width();
        updateSize();
    }
}
