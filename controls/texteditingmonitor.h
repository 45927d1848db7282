#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Tells when the user begins editing a text widget of the application (the first change
// after it took the focus) and when that edit ends (the widget loses the focus).
class TextEditingMonitor : public QObject
{
    Q_OBJECT

public:
    static TextEditingMonitor& shared();

Q_SIGNALS:
    void didBeginEditing(QWidget* editor);
    void didEndEditing(QWidget* editor);

private:
    TextEditingMonitor();
    void focusChanged(QWidget* old, QWidget* now);
    void textChanged();

    QPointer<QWidget> m_editor;
    QMetaObject::Connection m_textConnection;
    bool m_editing = false;
};
