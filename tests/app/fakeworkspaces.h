#pragma once

#include "app/vlviewcontroller.h"
#include "app/workspacefactory.h"
#include "controls/touchbar.h"

#include <QMenu>
#include <QStringList>

#include <memory>

// A workspace that shows a view state of its own choosing, may refuse to be left and writes
// the window's calls into a log; a test may give it an items menu, a search and a Touch Bar.
// It notes the hooks the window called before the workspace knew its window.
class FakeWorkspace : public VLViewController
{
    Q_OBJECT

public:
    using VLViewController::VLViewController;

    void viewWillAppear() override
    {
        noteWindow(QStringLiteral("viewWillAppear"));
        VLViewController::viewWillAppear();
    }
    QVariantMap viewState() const override { return shownState; }
    void setViewState(const QVariantMap& viewState) override
    {
        note(QStringLiteral("setViewState"));
        if (!viewState.isEmpty())
            shownState = viewState;
    }
    bool canHideView() const override { return canHide; }
    void reloadData() override { note(QStringLiteral("reloadData")); }
    void displayConfigDidChange() override { note(QStringLiteral("displayConfigDidChange")); }
    bool isLeftSidebarVisible() const override { return leftSidebarVisible; }
    void setIsLeftSidebarVisible(bool visible) override { leftSidebarVisible = visible; }
    bool isRightSidebarVisible() const override { return rightSidebarVisible; }
    void setIsRightSidebarVisible(bool visible) override { rightSidebarVisible = visible; }
    void searchFor(const QString& value) override { log << QStringLiteral("searchFor ") + value; }
    void performSearch() override { log << QStringLiteral("performSearch"); }
    bool offersSearch() const override { return searches; }
    void addDefaultItem(QObject*) override { log << QStringLiteral("addDefaultItem"); }
    void handleToolbarPrint(QObject*) override { log << QStringLiteral("handleToolbarPrint"); }
    void handleToolbarSend(QObject*) override { log << QStringLiteral("handleToolbarSend"); }
    void showAppearenceOptions(QObject*) override
    {
        log << QStringLiteral("showAppearenceOptions");
    }
    QMenu* itemsMenu() const override { return items.get(); }
    bool validateMenuItem(const QAction& item) const override { return !refused.contains(&item); }
    TouchBar* touchBar() override { return bar.get(); }

    // What the workspace shows, such as its selection.
    QVariantMap shownState;
    bool canHide = true;
    bool leftSidebarVisible = false;
    bool rightSidebarVisible = false;
    bool searches = false;
    QStringList log;
    std::unique_ptr<QMenu> items;
    QList<const QAction*> refused;
    std::unique_ptr<TouchBar> bar;
    QStringList hooksWithoutWindow;

private:
    void note(const QString& call)
    {
        log << call;
        noteWindow(call);
    }
    void noteWindow(const QString& call)
    {
        if (!windowController())
            hooksWithoutWindow << call;
    }
};

// The four workspaces in tab order, each of a class of its own, as their class names key the
// window's view state.
class FakeInitiate : public FakeWorkspace
{
    Q_OBJECT

public:
    using FakeWorkspace::FakeWorkspace;
};

class FakePlan : public FakeWorkspace
{
    Q_OBJECT

public:
    using FakeWorkspace::FakeWorkspace;
};

class FakePerform : public FakeWorkspace
{
    Q_OBJECT

public:
    using FakeWorkspace::FakeWorkspace;
};

class FakeArchive : public FakeWorkspace
{
    Q_OBJECT

public:
    using FakeWorkspace::FakeWorkspace;
};

inline std::unique_ptr<VLViewController> makeFakeWorkspace(VLDocument& document, int index)
{
    switch (index) {
    case 0:
        return std::make_unique<FakeInitiate>(document);
    case 1:
        return std::make_unique<FakePlan>(document);
    case 2:
        return std::make_unique<FakePerform>(document);
    default:
        return std::make_unique<FakeArchive>(document);
    }
}
