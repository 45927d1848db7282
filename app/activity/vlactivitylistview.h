#pragma once

#include <QListView>

class VLActivityListModel;

// The rows of the activity list as the keyboard meets them. Tab and Shift+Tab go from a row to
// its cancel or restart button and on to the next row, and past the first or last of these to
// the popover's other controls; Up and Down move between rows, Left and Right between a row and
// its button. Return or Space restarts a failed row, and presses the button that has the
// keyboard. Screen readers read the rows as a list whose items each hold their button
// (vlactivitylistaccessible.h).
class VLActivityListView : public QListView
{
    Q_OBJECT

public:
    explicit VLActivityListView(QWidget* parent = nullptr);

    VLActivityListModel* activityModel() const;
    // Whether the keyboard is on the current row's button rather than on the row itself.
    bool isButtonFocused() const { return m_buttonFocused; }

protected:
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // Moves the keyboard within the list: to the row, or to its button.
    void focusRow(int row, bool onButton);
    // The rows and their buttons in the keyboard's order: a row at an even stop, its button
    // at the odd one after it.
    int currentStop() const;
    int stopCount() const;
    void focusStop(int stop);
    void tellFocus();

    bool m_buttonFocused = false;
};
