/*
 * Builds the popover's widgets once, fills them from the controller's options and writes the
 * user's changes back through the controller's setters. A sort choice goes from the triggered menu
 * item through chosenSort to the handler of the first or second key, which edits a copy of the
 * descriptor list and stores it, after which both menus are redrawn from the stored list. Check
 * boxes and number fields compare with the stored value, store if it differs and then read it
 * back. The menu items carry their meaning in their data and tag, so the code that builds them,
 * reads them and sets their check marks has to agree on both. The controller is held by reference
 * and must outlive the popover.
 */
#include "workspaces/perform/vlentrydisplayoptionspopover.h"

#include "controls/kxbutton.h"
#include "controls/kxmenu.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/popovertitle.h"
#include "controls/vlpopover.h"
#include "kit/strings.h"
#include "workspaces/perform/vlentrieslist.h"
#include "workspaces/perform/vlperformcontroller.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString performStrings = u"VLPerformViewStrings"_s;
// The upper bound of both number fields. A larger stored value is shown as this one, so a stored
// 250 appears as 99.
constexpr int maximumLines = 99;

QString text(const QString& key)
{
    return Strings::text(performStrings, key);
}

// The sort fields in tag order with the keys of their titles.
const QStringList& sortFieldTitleKeys()
{
    // A key's position is both the tag of its menu item and the index into vlentries::sortKeys(),
    // so both lists must keep the same order, and a field added here needs its sort key at the
    // same place there.
    static const QStringList keys{u"SortFieldID"_s,       u"SortFieldType"_s,
                                  u"SortFieldTitle"_s,    u"SortFieldResponsible"_s,
                                  u"SortFieldPriority"_s, u"SortFieldStartDate"_s,
                                  u"SortFieldDueDate"_s,  u"SortFieldState"_s};
    return keys;
}

// The field item a direction item belongs to; null for a field item or "-".
QAction* fieldItemOf(const QAction& item)
{
    // A direction item stores a pointer to its field item, a field item its sort key as a string
    // and "-" an empty variant. QVariant yields a null pointer for the last two, which is what
    // tells the kinds apart.
    return item.data().value<QAction*>();
}

// The key and direction an item of a sort menu chooses: a direction item its field and
// direction, a field item its field ascending, "-" no key.
std::pair<QString, bool> chosenSort(const QAction& sender)
{
    // The parent is asked for before the tag is read, because direction tags 1 and 2 also occur as
    // field tags. A Descending item under the field with key K gives {K, false}.
    if (const QAction* field = fieldItemOf(sender))
        return {field->data().toString(),
                kx::menuItemTag(sender) == VLEntryDisplayOptionsPopover::Ascending};
    // The empty variant of "-" turns into an empty string here, which the sort handlers take as no
    // key.
    return {sender.data().toString(), true};
}

// The box is made without a parent and gets one when the grid layout of the content view takes it
// in. The same holds for the number fields and labels made below.
QCheckBox* checkBox(const QString& objectName, const QString& titleKey)
{
    auto* box = new QCheckBox(text(titleKey));
    box->setObjectName(objectName);
    return box;
}

// Named with the option it bounds, since both fields share their label's text.
QSpinBox* maxLinesField(const QString& objectName, const QString& optionKey)
{
    auto* field = new QSpinBox;
    field->setObjectName(objectName);
    field->setRange(0, maximumLines);
    // Typing stores on Return or on leaving the field; the arrows store at once.
    field->setKeyboardTracking(false);
    field->setAccessibleName(text(optionKey) + u": "_s + text(u"AppearenceMaxLinesLabel"_s));
    return field;
}

QLabel* label(const QString& objectName, const QString& titleKey)
{
    auto* shown = new QLabel(text(titleKey));
    shown->setObjectName(objectName);
    return shown;
}

} // namespace

// m_popover is declared before the widget pointers. Built in the initializer list, it would run
// makeContentView first, and the pointers' nullptr initializers would then wipe out what it had
// stored.
VLEntryDisplayOptionsPopover::VLEntryDisplayOptionsPopover(VLPerformController& controller)
    : m_controller(controller)
{
    // After the members that the content view fills have their first values.
    m_popover = std::make_unique<VLPopover>(makeContentView());
    m_popover->setCanBecomeKey(true);
}

// Defined here because the header only declares VLPopover, and the unique_ptr needs the complete
// type to delete it.
VLEntryDisplayOptionsPopover::~VLEntryDisplayOptionsPopover() = default;

// Creates and connects the controls but gives them no option values; initAppearencePopover does
// that before each showing. The sort buttons have to exist before their menus, which take them as
// parents.
QWidget* VLEntryDisplayOptionsPopover::makeContentView()
{
    auto* view = new QWidget;
    view->setObjectName(u"appearencePopoverView"_s);
    view->setWindowTitle(kx::popoverTitleForMenuItemTitle(text(u"Appearence"_s)));
    m_pbAppearenceSort = new KXButton;
    m_pbAppearenceSort->setObjectName(u"pbAppearenceSort"_s);
    m_pbAppearenceSort2 = new KXButton;
    m_pbAppearenceSort2->setObjectName(u"pbAppearenceSort2"_s);
    m_sortMenu = new QMenu(m_pbAppearenceSort);
    m_sortMenu2 = new QMenu(m_pbAppearenceSort2);
    buildSortMenu(*m_sortMenu, *m_pbAppearenceSort, false);
    buildSortMenu(*m_sortMenu2, *m_pbAppearenceSort2, true);

    m_cbGroupByDate = checkBox(u"cbAppearenceEntriesGroupByDate"_s, u"AppearenceGroupByDate"_s);
    m_cbShowWholeTitle =
        checkBox(u"cbAppearenceEntriesShowWholeTitle"_s, u"AppearenceShowWholeTitle"_s);
    m_cbShowDescription =
        checkBox(u"cbAppearenceEntriesShowDescription"_s, u"AppearenceShowDescription"_s);
    m_cbShowMeetings = checkBox(u"cbAppearenceEntriesShowMeetings"_s, u"AppearenceShowMeetings"_s);
    m_maxLinesDescription =
        maxLinesField(u"edtAppearenceMaxLinesDescription"_s, u"AppearenceShowDescription"_s);
    m_maxLinesMeetings =
        maxLinesField(u"edtAppearenceMaxLinesMeetings"_s, u"AppearenceShowMeetings"_s);
    // clicked is emitted for the user's clicks but not for setChecked, so the boxes can be filled
    // from the options without calling these handlers.
    connect(m_cbGroupByDate, &QCheckBox::clicked, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesGroupByDateChanged);
    connect(m_cbShowWholeTitle, &QCheckBox::clicked, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowWholeTitleChanged);
    connect(m_cbShowDescription, &QCheckBox::clicked, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowDescriptionChanged);
    connect(m_cbShowMeetings, &QCheckBox::clicked, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowMeetingsChanged);
    // valueChanged, unlike clicked, is also emitted when code calls setValue. Code that fills
    // these two fields therefore has to block their signals.
    connect(m_maxLinesDescription, &QSpinBox::valueChanged, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesMaxLinesDescriptionChanged);
    connect(m_maxLinesMeetings, &QSpinBox::valueChanged, this,
            &VLEntryDisplayOptionsPopover::onAppearenceEmtriesMaxLinesMeetingsChanged);

    // The layout is installed on the view at once, so each addWidget makes the widget a child of
    // the view, which then owns it.
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setVerticalSpacing(6);
    grid->addWidget(label(u"lblAppearenceSort"_s, u"AppearenceSortLabel"_s), 0, 0, 1, 3);
    grid->addWidget(m_pbAppearenceSort, 1, 0, 1, 3);
    grid->addWidget(m_pbAppearenceSort2, 2, 0, 1, 3);
    grid->addWidget(label(u"lblAppearenceOptions"_s, u"AppearenceOptionsLabel"_s), 3, 0, 1, 3);
    grid->addWidget(m_cbGroupByDate, 4, 0, 1, 3);
    grid->addWidget(m_cbShowWholeTitle, 5, 0, 1, 3);
    grid->addWidget(m_cbShowDescription, 6, 0, 1, 3);
    grid->addWidget(label(u"lblAppearenceDescriptionMaxLines"_s, u"AppearenceMaxLinesLabel"_s), 7,
                    1);
    grid->addWidget(m_maxLinesDescription, 7, 2);
    grid->addWidget(m_cbShowMeetings, 8, 0, 1, 3);
    grid->addWidget(label(u"lblAppearenceMeetingsMaxLines"_s, u"AppearenceMaxLinesLabel"_s), 9, 1);
    grid->addWidget(m_maxLinesMeetings, 9, 2);
    // No widget sits in column 0 alone, so its minimum width indents the two rows with a maximum,
    // 7 and 9, under their check boxes. Column 1 takes the spare width and keeps the number fields
    // at the right.
    grid->setColumnMinimumWidth(0, 16);
    grid->setColumnStretch(1, 1);
    // Gives the view the size its layout asks for before VLPopover receives it.
    view->adjustSize();
    return view;
}

// Adds one checkable item for each sort field, with a submenu of its two directions. The flag
// second adds the "-" item in front and decides which change handler the whole menu calls.
void VLEntryDisplayOptionsPopover::buildSortMenu(QMenu& menu, QPushButton& button, bool second)
{
    // A choice that changes nothing leaves the menu's check marks as Qt toggled them.
    const auto handler = [this, second](const QAction& item) {
        if (second)
            onAppearenceSort2DidChange(item);
        else
            onAppearenceSortDidChange(item);
        // Runs after the handler in either case, even if that returned early. It sets check marks
        // with setChecked, which does not emit triggered, so the refresh cannot lead back here.
        initAppearencePopover();
    };
    const auto addItem = [this, &handler](QMenu& into, const QString& title, int tag,
                                          const QVariant& representedObject) {
        QAction* item = kx::appendMenuItem(into, title, {}, tag, representedObject, {});
        item->setCheckable(true);
        // The handler is captured by value because the local one is gone once buildSortMenu
        // returns. The item pointer stays valid, since the connection ends with the item that
        // sends the signal.
        connect(item, &QAction::triggered, this, [handler, item] { handler(*item); });
        return item;
    };
    // Only the second key can be absent. The tag -1 lies outside the field tags, which start at 0.
    if (second)
        addItem(menu, u"-"_s, noSortKeyTag, {});
    for (qsizetype tag = 0; tag < sortFieldTitleKeys().size(); ++tag) {
        QAction* field =
            addItem(menu, text(sortFieldTitleKeys()[tag]), int(tag), vlentries::sortKeys()[tag]);
        // QAction::setMenu does not take ownership, so the submenu is given the sort menu as its
        // parent to be deleted with it.
        auto* directions = new QMenu(&menu);
        addItem(*directions, text(u"AppearenceDirectionAscending"_s), Ascending,
                QVariant::fromValue(field));
        addItem(*directions, text(u"AppearenceDirectionDescending"_s), Descending,
                QVariant::fromValue(field));
        field->setMenu(directions);
    }
    // Only the sort menu itself is filtered. The direction items in the submenus are triggered by
    // Qt in the usual way.
    menu.installEventFilter(this);
    button.setMenu(&menu);
}

QWidget* VLEntryDisplayOptionsPopover::contentView() const
{
    return m_popover->contentView();
}

bool VLEntryDisplayOptionsPopover::isShown() const
{
    return m_popover->isShown();
}

void VLEntryDisplayOptionsPopover::showRelativeToView(QWidget* anchor)
{
    initAppearencePopover();
    m_popover->showRelativeToRectOfViewPreferredEdge({}, anchor, KXPopoverBackgroundView::MinYEdge);
}

void VLEntryDisplayOptionsPopover::close()
{
    m_popover->close();
}

// Called before each showing and after each sort choice, so the controls follow changes made
// elsewhere while the popover was closed.
void VLEntryDisplayOptionsPopover::initAppearencePopover()
{
    // The list must hold at least one descriptor, as first() has no fallback for an empty one. The
    // sort handlers keep to this: the first key is only ever replaced, and the second is removed
    // only from a list of two or more.
    const QList<VLSortDescriptor> descriptors = m_controller.entriesSortDescriptors();
    const VLSortDescriptor& first = descriptors.first();
    showSortDescriptor(*m_sortMenu, *m_pbAppearenceSort, first.key(), first.ascending(), false);
    if (descriptors.size() > 1) {
        showSortDescriptor(*m_sortMenu2, *m_pbAppearenceSort2, descriptors[1].key(),
                           descriptors[1].ascending(), false);
    } else {
        // The empty key matches no field item, so every field is unchecked and the last argument
        // checks "-" instead.
        showSortDescriptor(*m_sortMenu2, *m_pbAppearenceSort2, {}, true, true);
    }
    // The blockers last to the end of the function. Without them setValue would call the storing
    // handlers, and a stored 250, shown as 99, would be overwritten with 99 just by opening the
    // popover.
    const QSignalBlocker quietDescription(m_maxLinesDescription);
    const QSignalBlocker quietMeetings(m_maxLinesMeetings);
    m_cbGroupByDate->setChecked(m_controller.entriesGroupByDate());
    m_cbShowWholeTitle->setChecked(m_controller.entriesShowWholeTitle());
    m_cbShowDescription->setChecked(m_controller.entriesShowDescription());
    m_cbShowMeetings->setChecked(m_controller.entriesShowMeetings());
    // The minimum is taken while the value is still 64 bits wide, so a large stored number cannot
    // overflow in the conversion to int.
    m_maxLinesDescription->setValue(
        int(std::min<quint64>(m_controller.entriesMaxDescriptionLines(), maximumLines)));
    m_maxLinesMeetings->setValue(
        int(std::min<quint64>(m_controller.entriesMaxMeetings(), maximumLines)));
}

// Checks the item that matches key, clears the others and copies the chosen title to the button.
// If no item matches, the button keeps the text it had.
void VLEntryDisplayOptionsPopover::showSortDescriptor(QMenu& menu, QPushButton& button,
                                                      const QString& key, bool ascending, bool none)
{
    const QList<QAction*> items = menu.actions();
    for (QAction* item : items) {
        const bool isField = !item->data().toString().isEmpty();
        // The flag none counts for the "-" item alone; field items compare their sort key.
        const bool chosen = isField ? item->data().toString() == key : none;
        item->setChecked(chosen);
        if (chosen) {
            button.setText(item->text());
            // Read as the sort key it shows, "-" as none.
            const QString label =
                text(&button == m_pbAppearenceSort ? u"AppearenceSortLabel"_s
                                                   : u"AppearenceThenSortLabel"_s);
            button.setAccessibleName(label + u": "_s +
                                     (isField ? item->text() : text(u"AppearenceNoSortKey"_s)));
        }
        // "-" has no submenu and so no directions to mark.
        if (!item->menu())
            continue;
        const QList<QAction*> directions = item->menu()->actions();
        for (QAction* direction : directions) {
            // With ascending false, the Ascending item compares true with false and is cleared,
            // while the Descending item compares false with false and is checked. Under a field
            // that is not chosen both are cleared.
            direction->setChecked(chosen &&
                                  (kx::menuItemTag(*direction) == Ascending) == ascending);
        }
    }
}

void VLEntryDisplayOptionsPopover::onAppearenceSortDidChange(const QAction& sender)
{
    const auto [key, ascending] = chosenSort(sender);
    QList<VLSortDescriptor> descriptors = m_controller.entriesSortDescriptors();
    // An empty key is ignored, so the first key cannot be removed. Choosing the field and
    // direction already in force stores nothing.
    if (key.isEmpty() ||
        (descriptors.first().key() == key && descriptors.first().ascending() == ascending))
        return;
    // Replaces position 0 alone; a second descriptor stays as it was.
    descriptors.first() = VLSortDescriptor(key, ascending);
    m_controller.setEntriesSortDescriptors(descriptors);
}

// "-" shortens the list, while a field replaces the second descriptor or is appended if there is
// none. From [A], choosing B gives [A, B], then C gives [A, C], then "-" gives [A].
void VLEntryDisplayOptionsPopover::onAppearenceSort2DidChange(const QAction& sender)
{
    const auto [key, ascending] = chosenSort(sender);
    QList<VLSortDescriptor> descriptors = m_controller.entriesSortDescriptors();
    if (key.isEmpty()) {
        // With one descriptor left there is no second key to remove, and removing the last one
        // would leave the list empty.
        if (descriptors.size() < 2)
            return;
        descriptors.removeLast();
    } else {
        const VLSortDescriptor chosen(key, ascending);
        if (descriptors.size() > 1 && descriptors[1] == chosen)
            return;
        if (descriptors.size() > 1)
            descriptors[1] = chosen;
        else
            descriptors.append(chosen);
    }
    m_controller.setEntriesSortDescriptors(descriptors);
}

void VLEntryDisplayOptionsPopover::onAppearenceEmtriesGroupByDateChanged()
{
    // The setter is called only for a real difference, so an unchanged option causes no store.
    if (m_cbGroupByDate->isChecked() != m_controller.entriesGroupByDate())
        m_controller.setEntriesGroupByDate(m_cbGroupByDate->isChecked());
    // Read back so that the box shows what the controller holds, even if that is not the value
    // just passed to it.
    m_cbGroupByDate->setChecked(m_controller.entriesGroupByDate());
}

void VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowWholeTitleChanged()
{
    if (m_cbShowWholeTitle->isChecked() != m_controller.entriesShowWholeTitle())
        m_controller.setEntriesShowWholeTitle(m_cbShowWholeTitle->isChecked());
    m_cbShowWholeTitle->setChecked(m_controller.entriesShowWholeTitle());
}

void VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowDescriptionChanged()
{
    if (m_cbShowDescription->isChecked() != m_controller.entriesShowDescription())
        m_controller.setEntriesShowDescription(m_cbShowDescription->isChecked());
    m_cbShowDescription->setChecked(m_controller.entriesShowDescription());
}

void VLEntryDisplayOptionsPopover::onAppearenceEmtriesShowMeetingsChanged()
{
    if (m_cbShowMeetings->isChecked() != m_controller.entriesShowMeetings())
        m_controller.setEntriesShowMeetings(m_cbShowMeetings->isChecked());
    m_cbShowMeetings->setChecked(m_controller.entriesShowMeetings());
}

// Reached from the arrows and from finished typing, but not from initAppearencePopover, which
// blocks the field's signals.
void VLEntryDisplayOptionsPopover::onAppearenceEmtriesMaxLinesDescriptionChanged()
{
    // The field's range starts at 0, so the conversion to unsigned cannot wrap round.
    const auto value = quint64(m_maxLinesDescription->value());
    if (value != m_controller.entriesMaxDescriptionLines())
        m_controller.setEntriesMaxDescriptionLines(value);
    // If the controller holds another value than the one typed, setValue changes the field, and
    // without the blocker this handler would be entered a second time.
    const QSignalBlocker quiet(m_maxLinesDescription);
    m_maxLinesDescription->setValue(int(m_controller.entriesMaxDescriptionLines()));
}

// Follows the same path as the description maximum: store on a difference, then show the
// controller's value with signals blocked.
void VLEntryDisplayOptionsPopover::onAppearenceEmtriesMaxLinesMeetingsChanged()
{
    const auto value = quint64(m_maxLinesMeetings->value());
    if (value != m_controller.entriesMaxMeetings())
        m_controller.setEntriesMaxMeetings(value);
    const QSignalBlocker quiet(m_maxLinesMeetings);
    m_maxLinesMeetings->setValue(int(m_controller.entriesMaxMeetings()));
}

bool VLEntryDisplayOptionsPopover::eventFilter(QObject* watched, QEvent* event)
{
    auto* menu = qobject_cast<QMenu*>(watched);
    // Returning false hands the event on to the menu, so hovering, pressing and keyboard use stay
    // as Qt has them.
    if (!menu || event->type() != QEvent::MouseButtonRelease)
        return false;
    QAction* item = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Items without a submenu, such as "-", are left to Qt, which triggers them itself.
    if (!item || !item->menu() || !item->isEnabled())
        return false;
    // Qt opens the submenu only; the field itself is a choice too.
    for (QWidget* shown = menu; qobject_cast<QMenu*>(shown); shown = shown->parentWidget())
        shown->close();
    // The item's data is its sort key, so chosenSort reads this as the field ascending. Clicking a
    // field that is sorted descending therefore turns it to ascending.
    item->trigger();
    // Reports the release as handled, so the menu does not process the same click again.
    return true;
}
