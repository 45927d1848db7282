/*
 * Makes the toolbar items of a document window from one table, in which a row joins an identifier
 * to its label, a function that builds its view, and flags for how it is enabled. makeItem() looks
 * up the row and builds a new view on each call, so windows do not share widgets. The order of
 * items per workspace is kept apart from the table. Commands of the application live in a map for
 * the whole process and are copied into an item as it is made, so they have to be installed before
 * the items that need them.
 */
#include "app/documenttoolbaritems.h"

#include "app/shellmessages.h"
#include "controls/kxbutton.h"
#include "controls/menubutton.h"
#include "controls/segmentedcontrol.h"
#include "controls/vlactivitybutton.h"
#include "controls/vltoolbar.h"
#include "controls/vltoolbaritem.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace documenttoolbar {

// These are built during static initialisation, so a static object of another source file must not
// rely on them in its own constructor.
const QString navigation = u"VLNavigation"_s;
const QString addItem = u"VLAddItem"_s;
const QString sendInvitations = u"VLSendInvitations"_s;
const QString printInvitations = u"VLPrintInvitations"_s;
const QString sendMeetingMinutes = u"VLSendMeetingMinutes"_s;
const QString printMeetingMinutes = u"VLPrintMeetingMinutes"_s;
const QString workspaceOne = u"VLWorkspaceOne"_s;
const QString workspaceTwo = u"VLWorkspaceTwo"_s;
const QString viewOptions = u"VLViewOptions"_s;
const QString searchEntry = u"VLSearchEntry"_s;
const QString activity = u"VLActivity"_s;
const QString feedback = u"VLFeedback"_s;

namespace {

constexpr int searchFieldWidth = 180;

// Looks in the desktop's icon theme, then in the fallback theme set at start-up. A name found in
// neither gives an empty icon, not an error.
QIcon image(const QString& name)
{
    return QIcon::fromTheme(name);
}

template <typename Button = QToolButton> Button* imageButton(const QString& imageName)
{
    auto* button = new Button;
    button->setIcon(image(imageName));
    return button;
}

// Escape clears the search, as the desktop's search fields do; with nothing to clear it goes
// on to the window.
class SearchField : public QLineEdit
{
protected:
    // With "abc" in the field, the first Escape empties it and stops here; a second one finds no
    // text and takes the base class's way.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Escape || text().isEmpty()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        clear();
        // clear() emits textChanged() but not textEdited(), which Qt keeps for edits by the user.
        // Without this line, a listener to textEdited() would go on showing the old search.
        Q_EMIT textEdited(QString());
    }
};

// Its image buttons are named for screen readers: the field's own clear button by the title of
// the action Qt gives it.
QWidget* searchField()
{
    auto* field = new SearchField;
    field->setPlaceholderText(shell::text(u"SearchFieldPlaceholder"_s));
    // Has to come before the lookup below, because enabling the button creates the action. The
    // action is found by a name internal to Qt; if that is missing, the field still works and only
    // the title is left out.
    field->setClearButtonEnabled(true);
    if (auto* clear = field->findChild<QAction*>(u"_q_qlineeditclearaction"_s))
        clear->setText(shell::text(u"ClearSearchField"_s));
    field->addAction(image(u"edit-find-symbolic"_s), QLineEdit::LeadingPosition)
        ->setText(shell::text(u"ToolbarLabelSearch"_s));
    field->setFixedWidth(searchFieldWidth);
    return field;
}

// The tag of a segment is its place in the list, so two images give the tags 0 and 1. Momentary
// tracking leaves no segment selected after a click.
SegmentedControl* paneSwitch(const QStringList& imageNames)
{
    auto* control = new SegmentedControl(SegmentedControl::Tracking::Momentary);
    for (int segment = 0; segment < imageNames.size(); ++segment)
        control->addSegment({}, segment, image(imageNames[segment]));
    return control;
}

// The tags 0 to 3 are the indexes itemIdentifiersForWorkspace() takes. The segments are made blank
// here, without text or image.
SegmentedControl* workspaceSwitch()
{
    auto* control = new SegmentedControl(SegmentedControl::Tracking::SelectOne);
    for (int tag = 0; tag < 4; ++tag)
        control->addSegment({}, tag);
    return control;
}

// The rows of the table fill these members by position, so reordering them changes the meaning of
// the flags. A row ending in "false, true" sets startsDisabled, and flags left out stay false.
struct Definition
{
    QString identifier;
    QString labelKey;
    std::function<QWidget*()> makeView;
    // The view's enabled state follows the workspace's validation.
    bool autovalidates = false;
    // The workspaces enable the item.
    bool startsDisabled = false;
    // The item runs the command the application installs for it.
    bool runsApplicationCommand = false;
};

std::map<QString, ApplicationCommand>& applicationCommands()
{
    static std::map<QString, ApplicationCommand> commands;
    return commands;
}

// Needs the item's view in place, and has to run after makeItem() has set the enabled state, which
// it overrides. The item is enabled only if a command is installed and the view is a button.
void connectApplicationCommand(VLToolbarItem& item)
{
    const auto installed = applicationCommands().find(item.itemIdentifier());
    auto* button = qobject_cast<QAbstractButton*>(item.view());
    item.setEnabled(installed != applicationCommands().end() && button);
    if (!item.isEnabled())
        return;
    // The command is copied, so replacing or removing it later does not reach this item: after an
    // uninstall, an existing button still runs the old command, while a new item is disabled. With
    // the button as context, the connection ends together with it.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, command = installed->second] { command(*button); });
}

const std::vector<Definition>& definitions()
{
    // Built on the first call and shared from then on. The rows hold functions instead of widgets,
    // since a widget can sit in only one window.
    static const std::vector<Definition> all = {
        {navigation, u"ToolbarLabelWorkspace"_s, workspaceSwitch},
        {addItem, u"ToolbarLabelAdd"_s,
         [] {
             auto* button = new KXButton;
             button->setIcon(image(u"list-add-symbolic"_s));
             return button;
         },
         true},
        {sendInvitations, u"ToolbarLabelSendInvitations"_s,
         [] { return imageButton(u"mail-send-symbolic"_s); }, false, true},
        {printInvitations, u"ToolbarLabelPrintInvitations"_s,
         [] { return imageButton(u"document-print-symbolic"_s); }, false, true},
        {sendMeetingMinutes, u"ToolbarLabelSendMeetingMinutes"_s,
         [] { return imageButton(u"mail-send-symbolic"_s); }, false, true},
        {printMeetingMinutes, u"ToolbarLabelPrintMeetingMinutes"_s,
         [] { return imageButton(u"document-print-symbolic"_s); }, false, true},
        {workspaceOne, u"ToolbarLabelSidePane"_s,
         [] { return paneSwitch({u"sidebar-show-symbolic"_s}); }, true},
        {workspaceTwo, u"ToolbarLabelPanes"_s,
         [] {
             return paneSwitch({u"sidebar-show-symbolic"_s, u"sidebar-show-right-symbolic"_s});
         },
         true},
        {viewOptions, u"ToolbarLabelViewOptions"_s,
         [] { return imageButton(u"view-list-bullet-symbolic"_s); }, true},
        {searchEntry, u"ToolbarLabelSearch"_s, searchField},
        {activity, u"ToolbarLabelActivities"_s,
         [] { return new VLActivityButton(image(u"emblem-synchronizing-symbolic"_s)); }, false,
         false, true},
        // Its command pops up the menu of the kinds of feedback, as a press on a button of
        // the instant pop-up mode does.
        {feedback, u"ToolbarLabelFeedback"_s,
         [] {
             auto* button = imageButton<MenuButton>(u"face-smile-symbolic"_s);
             button->setPopupMode(QToolButton::InstantPopup);
             return button;
         },
         false, false, true},
    };
    return all;
}

} // namespace

// The two space identifiers belong to VLToolbar and have no row in definitions(); the others need
// one, or makeItem() returns null for them. The switcher itself is not listed. An index outside 0
// to 3, such as -1 or 4, gives an empty list.
QStringList itemIdentifiersForWorkspace(int index)
{
    const QString& space = VLToolbar::spaceItemIdentifier;
    const QString& flexibleSpace = VLToolbar::flexibleSpaceItemIdentifier;
    switch (index) {
    case 0:
        return {space, addItem, flexibleSpace, activity, feedback};
    case 1:
        return {space,         addItem,      sendInvitations, printInvitations,
                flexibleSpace, workspaceOne, activity,        feedback};
    case 2:
        return {space,         addItem,      sendMeetingMinutes, printMeetingMinutes,
                space,         viewOptions,  flexibleSpace,      searchEntry,
                flexibleSpace, workspaceTwo, activity,           feedback};
    case 3:
        return {space, flexibleSpace, searchEntry, flexibleSpace, workspaceOne, activity, feedback};
    default:
        return {};
    }
}

// The first row with the identifier wins, so a second row with the same one would have no effect.
VLToolbarItem* makeItem(const QString& identifier)
{
    for (const Definition& definition : definitions()) {
        if (definition.identifier != identifier)
            continue;
        auto* item = new VLToolbarItem(identifier);
        item->setLabel(shell::text(definition.labelKey));
        // The view comes before the command, which is connected to the button found in it.
        item->setView(definition.makeView());
        item->setAutovalidates(definition.autovalidates);
        item->setEnabled(!definition.startsDisabled);
        if (definition.runsApplicationCommand)
            connectApplicationCommand(*item);
        return item;
    }
    return nullptr;
}

// Installing again replaces the earlier command, and removing one that was not installed does
// nothing. Either way only items made afterwards are affected.
void setApplicationCommand(const QString& identifier, ApplicationCommand command)
{
    if (command)
        applicationCommands()[identifier] = std::move(command);
    else
        applicationCommands().erase(identifier);
}

} // namespace documenttoolbar
