#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class QWidget;
class VLTaskList;

// The menu of the document windows' feedback button: praise, criticism and a support
// request, each item tagged with its kind, opening the feedback popover of that kind under
// the button the menu was last opened from. The feedback goes into the task list.
class VLFeedbackMenu : public QObject
{
    Q_OBJECT

public:
    explicit VLFeedbackMenu(VLTaskList& tasks, QObject* parent = nullptr);
    ~VLFeedbackMenu() override;

    QMenu* feedbackMenu() const { return m_feedbackMenu.get(); }
    // Not held: null once the button is gone.
    QWidget* currentFeedbackButton() const { return m_currentFeedbackButton; }

    // Remembers the button, closes a shown feedback popover and pops the menu up 2 points
    // below the button's lower left corner, no item preselected; from a MenuButton, as its
    // menu.
    void runFeedbackPanel(QWidget* button);
    // Opens the popover of the item's kind (its tag) under the remembered button.
    void _runFeedbackPanel(QAction* item);

private:
    VLTaskList& m_tasks;
    std::unique_ptr<QMenu> m_feedbackMenu;
    QPointer<QWidget> m_currentFeedbackButton;
};
