/*
 * Follows the application's focus and announces an edit at the first text change in the focused
 * editor. Each focus change first drops the old editor's connection and ends its edit if one had
 * begun, then connects to the new widget if it is one of the three editor classes. m_editing
 * limits the announcement to one per stay.
 */
#include "controls/texteditingmonitor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

TextEditingMonitor& TextEditingMonitor::shared()
{
    // The application object must exist by the first call: the constructor connects to it and
    // makes it the parent.
    static TextEditingMonitor* monitor = new TextEditingMonitor;
    return *monitor;
}

TextEditingMonitor::TextEditingMonitor()
    : QObject(qApp)
{
    connect(qApp, &QApplication::focusChanged, this, &TextEditingMonitor::focusChanged);
}

void TextEditingMonitor::focusChanged(QWidget*, QWidget* now)
{
    disconnect(m_textConnection);
    if (m_editing) {
        m_editing = false;
        // m_editor is a QPointer, so receivers get null if the editor has been destroyed.
        Q_EMIT didEndEditing(m_editor);
    }
    m_editor = now;
    // textEdited leaves out setText(); the textChanged signals used for the other two classes also
    // fire for changes made by code.
    if (auto* line = qobject_cast<QLineEdit*>(now))
        m_textConnection =
            connect(line, &QLineEdit::textEdited, this, &TextEditingMonitor::textChanged);
    else if (auto* text = qobject_cast<QTextEdit*>(now))
        m_textConnection =
            connect(text, &QTextEdit::textChanged, this, &TextEditingMonitor::textChanged);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(now))
        m_textConnection =
            connect(plain, &QPlainTextEdit::textChanged, this, &TextEditingMonitor::textChanged);
}

void TextEditingMonitor::textChanged()
{
    if (m_editing || !m_editor)
        return;
    m_editing = true;
    Q_EMIT didBeginEditing(m_editor);
}
