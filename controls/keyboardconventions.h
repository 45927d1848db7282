#pragma once

#include <QObject>

class QCoreApplication;

// Keys that work alike in every window of the application, where Qt's widgets would each go
// their own way. The application's delegate holds one:
// - Return and Enter press the focused push or tool button, as Space does: once while held.
// - Undo and Redo reach the window's Edit menu from a text field that has nothing of its own to
//   undo or redo; a field takes them only for its own typing.
class KeyboardConventions : public QObject
{
    Q_OBJECT

public:
    // Filters the application's events while it lives.
    explicit KeyboardConventions(QCoreApplication& application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
