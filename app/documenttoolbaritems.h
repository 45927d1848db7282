#pragma once

#include <QStringList>

#include <functional>

class QAbstractButton;
class VLToolbarItem;

// The items of a document window's toolbar as the window defines them: the item of each
// identifier with its view, image and label, and the items each workspace shows after the
// workspace switcher.
namespace documenttoolbar {

extern const QString navigation;
extern const QString addItem;
extern const QString sendInvitations;
extern const QString printInvitations;
extern const QString sendMeetingMinutes;
extern const QString printMeetingMinutes;
extern const QString workspaceOne;
extern const QString workspaceTwo;
extern const QString viewOptions;
extern const QString searchEntry;
extern const QString activity;
extern const QString feedback;

// The identifiers after the switcher for the workspace at the tab index, 0 to 3.
QStringList itemIdentifiersForWorkspace(int index);
// A new item with a fresh view; null for an identifier the window does not define. The print
// and send items start disabled: the workspaces enable them.
VLToolbarItem* makeItem(const QString& identifier);

// What the items of the application's services do, "VLActivity" (the activity list) and
// "VLFeedback": a click runs the command installed for the identifier with the item's button.
// Items made while no command is installed are disabled. An empty command uninstalls.
using ApplicationCommand = std::function<void(QAbstractButton& button)>;
void setApplicationCommand(const QString& identifier, ApplicationCommand command);

} // namespace documenttoolbar
