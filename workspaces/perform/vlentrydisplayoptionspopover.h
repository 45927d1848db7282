#pragma once

#include <QObject>

#include <memory>

class QAction;
class QCheckBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QWidget;
class VLPerformController;
class VLPopover;

// The display options of the Perform entries list in a popover: the first and an optional
// second sort field, each ascending or descending, grouping by date, whole titles,
// descriptions and meetings with their maximum of lines. It shows the options in force and
// stores every change at once through the workspace's option setters, so it keeps nothing of
// its own.
class VLEntryDisplayOptionsPopover : public QObject
{
    Q_OBJECT

public:
    // The sort menus' direction items.
    enum Direction { Ascending = 1, Descending = 2 };
    // The second sort menu's item for no second key.
    static constexpr int noSortKeyTag = -1;

    explicit VLEntryDisplayOptionsPopover(VLPerformController& controller);
    ~VLEntryDisplayOptionsPopover() override;

    QWidget* contentView() const;
    bool isShown() const;
    // Fills the controls from the options in force and shows the popover below the anchor.
    void showRelativeToView(QWidget* anchor);
    void close();
    // Sets every control from the options in force.
    void initAppearencePopover();

    QMenu& sortMenu() const { return *m_sortMenu; }
    QMenu& sortMenu2() const { return *m_sortMenu2; }

    // A field item or one of its direction items of either sort menu.
    void onAppearenceSortDidChange(const QAction& sender);
    void onAppearenceSort2DidChange(const QAction& sender);
    void onAppearenceEmtriesGroupByDateChanged();
    void onAppearenceEmtriesShowWholeTitleChanged();
    void onAppearenceEmtriesShowDescriptionChanged();
    void onAppearenceEmtriesShowMeetingsChanged();
    void onAppearenceEmtriesMaxLinesDescriptionChanged();
    void onAppearenceEmtriesMaxLinesMeetingsChanged();

protected:
    // A click on a field item that opens a submenu chooses the field, as on other platforms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeContentView();
    void buildSortMenu(QMenu& menu, QPushButton& button, bool second);
    void showSortDescriptor(QMenu& menu, QPushButton& button, const QString& key, bool ascending,
                            bool none);

    VLPerformController& m_controller;
    std::unique_ptr<VLPopover> m_popover;
    QPushButton* m_pbAppearenceSort = nullptr;
    QPushButton* m_pbAppearenceSort2 = nullptr;
    QMenu* m_sortMenu = nullptr;
    QMenu* m_sortMenu2 = nullptr;
    QCheckBox* m_cbGroupByDate = nullptr;
    QCheckBox* m_cbShowWholeTitle = nullptr;
    QCheckBox* m_cbShowDescription = nullptr;
    QCheckBox* m_cbShowMeetings = nullptr;
    QSpinBox* m_maxLinesDescription = nullptr;
    QSpinBox* m_maxLinesMeetings = nullptr;
};
