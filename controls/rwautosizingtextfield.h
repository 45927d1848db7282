#pragma once

#include "controls/delegatepointer.h"

#include <QPlainTextEdit>

#include <optional>

// A text field whose natural size follows its text between a minimum width and a maximum
// size (a component of 0 means no limit). A wrapping field grows in height within its width;
// a field that does not wrap grows in width and keeps its height. Return ends the edit instead
// of breaking the line. A blank field reports the ordinary size. The text wraps as
// kx::wrapModeForText says, chosen before a value or a pasted text goes in, and the natural size
// is read from the lines the field shows whenever they are laid out as measured, so a text is
// laid out once per width.
class RWAutosizingTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RWAutosizingTextField(QWidget* parent = nullptr);

    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF& size);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF& size);
    bool wraps() const { return lineWrapMode() != NoWrap; }
    void setWraps(bool wraps);
    bool isBezeled() const { return frameShape() != QFrame::NoFrame; }

    void setObjectValue(const QString& text);
    bool isEditing() const { return hasFocus(); }

    QSize sizeHint() const override;
    // The natural size before it is rounded to whole pixels.
    virtual QSizeF intrinsicContentSize() const;

signals:
    void editingFinished();

protected:
    // Which sides are measured without limit: the height of a wrapping field, else the width.
    virtual Qt::Orientations unlimitedSides() const;
    virtual void textDidChange();

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The box the field's own lines use, when they are laid out as the sides measured ask: each
    // paragraph on one line for a field that does not wrap, else within the field's current
    // width, once its viewport has taken it. None otherwise.
    std::optional<QSizeF> shownTextSize(Qt::Orientations unlimited) const;

    QSizeF m_minSize;
    QSizeF m_maxSize;
};

class RWAutosizingTableTextField;

class RWAutosizingTableTextFieldDelegate
{
public:
    virtual ~RWAutosizingTableTextFieldDelegate() = default;
    virtual void textFieldDidChangeSizeString(RWAutosizingTableTextField* field, const QSizeF& size,
                                              const QString& text);
};

// The growing field of a table cell: it also tells its delegate its new natural size after each
// change of the text, so that the table can change the row height.
class RWAutosizingTableTextField : public RWAutosizingTextField
{
    Q_OBJECT

public:
    using RWAutosizingTextField::RWAutosizingTextField;

    void setAutosizeDelegate(RWAutosizingTableTextFieldDelegate* delegate)
    {
        m_delegate = delegate;
    }

protected:
    Qt::Orientations unlimitedSides() const override;
    void textDidChange() override;

private:
    DelegatePointer<RWAutosizingTableTextFieldDelegate> m_delegate;
};

// A wrapping field never lower than its resting height that shows every line it holds. While it
// is expanded, from taking the focus until the edit ends other than by Tab or Backtab, it takes
// the size its text needs while edited; at rest, its own width and the height of its lines.
class RWExpandingTextField : public RWAutosizingTextField
{
    Q_OBJECT

public:
    explicit RWExpandingTextField(QWidget* parent = nullptr);

    qreal defaultHeight() const { return m_defaultHeight; }
    void setDefaultHeight(qreal height);
    bool isExpanded() const { return m_expanded; }

    QSizeF intrinsicContentSize() const override;
    // The size the text needs, never below the resting height.
    QSizeF neededSize() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void textDidChange() override;

private:
    void setExpanded(bool expanded);

    qreal m_defaultHeight = 0;
    bool m_expanded = false;
};

// A text view that sets its own height to its text, capped at maxHeight (0: no cap), plus 6.
// Return selects all text; leaving the view collapses the selection to the start.
class RWAutosizingTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit RWAutosizingTextView(QWidget* parent = nullptr);

    qreal maxHeight() const { return m_maxHeight; }
    void setMaxHeight(qreal maxHeight);
    // Shows the value when it is a string, else an empty text; typing does not change it.
    void setObjectValue(const QVariant& value);
    QVariant objectValue() const { return m_objectValue; }

    void updateSize();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCaretVisible(bool visible);

    qreal m_maxHeight = 0;
    qreal m_lastWidth = -1;
    QVariant m_objectValue;
};
