#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>

#include <functional>

// Answers the window-modal dialogs that the application opens with open() over a window, as
// the user does: waits until one shows, then clicks its buttons or chooses its file.

// The shown dialog of the type over the window; null when none shows within the time.
template <class Dialog = QDialog> Dialog* waitForDialog(const QWidget* window, int timeoutMs = 5000)
{
    Dialog* shown = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            const QList<QWidget*> windows = QApplication::topLevelWidgets();
            for (QWidget* candidate : windows) {
                auto* dialog = qobject_cast<Dialog*>(candidate);
                if (dialog && dialog->isVisible() && dialog->parentWidget() &&
                    dialog->parentWidget()->window() == window) {
                    shown = dialog;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found ? shown : nullptr;
}

// The dialog's button with the text, mnemonics ignored; null when it has none.
inline QAbstractButton* dialogButton(const QDialog& dialog, const QString& text)
{
    const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->isVisible() && button->text().remove(u'&') == text)
            return button;
    }
    return nullptr;
}

// Clicks the button with the text; false when the dialog has no such button enabled.
inline bool clickDialogButton(const QDialog& dialog, const QString& text)
{
    QAbstractButton* button = dialogButton(dialog, text);
    if (!button || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Chooses the path in a file dialog and accepts it.
inline void chooseFile(QFileDialog& dialog, const QString& path)
{
    dialog.selectFile(path);
    static_cast<QDialog&>(dialog).accept();
}

// The folder in which the file dialog that `open` shows over the window starts; the dialog is
// cancelled. Empty when no dialog shows or it stays open.
inline QString fileDialogStartFolder(const QWidget* window, const std::function<void()>& open)
{
    open();
    auto* dialog = waitForDialog<QFileDialog>(window);
    if (!dialog)
        return {};
    const QString folder = dialog->directory().absolutePath();
    dialog->reject();
    return QTest::qWaitFor([dialog] { return !dialog->isVisible(); }) ? folder : QString();
}
