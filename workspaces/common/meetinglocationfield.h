#pragma once

#include "controls/rwautosizingtextfield.h"

// The location field of a meeting: it wraps and grows with its lines from one line up, and
// ends its edit when the focus leaves it. Return breaks the line where the field is told so,
// else it ends the edit.
class MeetingLocationField : public RWAutosizingTextField
{
    Q_OBJECT

public:
    explicit MeetingLocationField(bool returnBreaksLine, QWidget* parent = nullptr);

    QSizeF intrinsicContentSize() const override;
    // As high as its lines, so that a layout shrinks it to one line.
    QSize minimumSizeHint() const override;

signals:
    // The user changed the text.
    void textEdited();

protected:
    void textDidChange() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_returnBreaksLine;
};
