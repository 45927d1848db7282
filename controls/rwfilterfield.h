#pragma once

#include <QLineEdit>

class QTimer;

// The small filter field above the lists: a magnifier at the left, a clear button at the
// right while it holds text, and the filter action sent once the user paused typing for
// 0.8 seconds, or at once when the field is cleared (the clear button or Escape). Escape on a
// field with nothing to clear goes on to its window.
class RWFilterField : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int defaultTypingDelay = 800; // ms

    explicit RWFilterField(QWidget* parent = nullptr);

    // Screen readers call the field "Filter", its placeholder's word, or with a list name
    // "Filter" and that name, where several lists show a field each.
    void setFilteredListName(const QString& listName);

    // Sets the text from the program; a null, empty or blank text hides the clear button.
    void setObjectValue(const QString& text);

    bool isClearButtonVisible() const;
    // The magnifier is "on" while the clear button shows.
    bool isMagnifierOn() const;
    QAction* magnifierAction() const { return m_magnifier; }
    QAction* clearButtonAction() const { return m_clearButton; }

    void setTypingDelay(int milliseconds);
    // The typing pause, so that tests can see it pending and end it without waiting.
    QTimer* typingTimer() const { return m_typingTimer; }

signals:
    void filterAction(RWFilterField* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onClearButtonClicked();
    void updateClearButton();

    QAction* m_magnifier;
    QAction* m_clearButton;
    QTimer* m_typingTimer;
};
