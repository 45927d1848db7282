#pragma once

#include "kit/kxeditingdateformatter.h"

#include <QDateTime>
#include <QLineEdit>

// The one-line field of the date and time pickers, edited part by part: the selection always
// covers one whole part, digits overwrite it through the editing formatter, the up and down
// arrow keys step it, the left and right arrow keys and typed separators move between parts,
// and the delete keys empty the field. Its value is a UTC QDateTime whose fields are the
// wall-clock time typed; an invalid one is no value. The value is taken when editing ends.
class KXPickerLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using Range = KXEditingDateFormatter::Range;

    QDateTime objectValue() const { return m_value; }
    void setObjectValue(const QDateTime& value);
    bool isMultiple() const { return m_isMultiple; }
    // Stands for several different values: the empty field shows "Multiple".
    void setIsMultiple(bool multiple);
    KXEditingDateFormatter* formatter() const { return m_formatter; }
    // Being edited is having the focus.
    bool isEditing() const { return hasFocus(); }

    // Wide enough for every value the field can show or be edited in, so that none is cut.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    Range datePartRangeForLocation(qsizetype location, qsizetype* index) const;
    Range dateRangePartForPartIndex(qsizetype index) const;
    void selectPriorDatePart();
    void selectNextDatePart();
    void incDatePart() { stepDatePart(1); }
    void decDatePart() { stepDatePart(-1); }

signals:
    // Editing ended (Return or the focus left) and the value was taken.
    void action();
    // The user changed the editing text (typing, stepping, emptying, pasting, the calendar).
    void editingTextChanged();

protected:
    explicit KXPickerLineEdit(KXEditingDateFormatter* formatter, QWidget* parent);

    // The date that stepping starts from when the text does not parse and there is no value.
    virtual QDateTime stepStartDate() const = 0;
    // After the user changed the value's text while editing; the date picker updates its
    // calendar. Overrides call this first.
    virtual void editorTextDidChange() { emit editingTextChanged(); }
    virtual void cancelOperation();
    virtual void insertNewline();
    // Before the value is taken when the focus leaves; false defers ending the edit.
    virtual bool shouldEndEditing() { return true; }

    // Shows the editing text of a date (the placeholder for none) with its first part selected.
    void showEditingText(const QDateTime& date);
    void selectDatePart(qsizetype index);
    // Takes the text as the value: an empty field is no value, unparseable text beeps and
    // goes back to the value.
    void commitEditing();
    void refreshDisplay();
    QString placeholderWhileEditing() const { return m_formatter->placeHolderString(); }

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int widestTextWidth() const;
    void stepDatePart(int direction);
    void emptyField();
    void copyValue();
    void pasteValue();
    void onTextEdited(const QString& text);
    void applyEditorText(const QString& text, Range selection);
    void updateTextColour();
    Range currentSelection() const;
    void snapSelection();

    KXEditingDateFormatter* m_formatter;
    QDateTime m_value;
    bool m_isMultiple = false;
    bool m_applying = false;
    // The text and selection before the event that is being handled.
    QString m_textBefore;
    Range m_selectionBefore;
};
