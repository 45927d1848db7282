/*
 * Edits the project's name and its link to a calendar in the event store that receives events for
 * the active meetings. reloadData() fills the controls from the project, while the user's edits go
 * back through the document as named undo steps. Calendar work first passes whenAccessGranted().
 * When a calendar is linked, the events are written to the store before setProjectCalendar()
 * records the link, so a failed write leaves the project's link as it was and reloadData() puts
 * the controls back.
 */
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include "document/vldocument.h"
#include "document/vleventcalendar.h"
#include "document/vlproject.h"
#include "kit/errorpresenter.h"
#include "kit/eventstore.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "undo/dvundomanager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

const QString VLProjectPropsViewController::stringsTable = u"VLProjectPropsViewStrings"_s;

namespace {

const QString projectPropsDidChange = u"VLProjectPropsDidChanged"_s;
// Must stay Qt::UserRole: QComboBox::addItem() stores its data argument under that role, and
// onCalendarChanged() reads the calendar's identifier from it.
constexpr int calendarRole = Qt::UserRole;

QString text(const QString& key)
{
    return Strings::text(VLProjectPropsViewController::stringsTable, key);
}

} // namespace

VLProjectPropsViewController::VLProjectPropsViewController(VLDocument* document, QObject* parent)
    : VLDisclosureViewController(document, parent)
{
    // VLPrefsController builds the key of this panel's saved height from the identifier, here
    // "PrefsPropsContentheight".
    setIdentifier(u"PrefsProps"_s);
    buildView();
}

VLProjectPropsViewController::~VLProjectPropsViewController() = default;

void VLProjectPropsViewController::buildView()
{
    auto* content = new QWidget;
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(20, 8, 20, 17);
    grid->setColumnStretch(1, 1);
    m_editName = new QLineEdit(content);
    m_editName->setObjectName(u"editName"_s);
    auto* nameLabel = new QLabel(text(u"ProjectName"_s), content);
    nameLabel->setBuddy(m_editName);
    m_chkAddEvents = new QCheckBox(text(u"AddEventsTitle"_s), content);
    m_chkAddEvents->setObjectName(u"chkAddEvents"_s);
    m_popCalendars = new QComboBox(content);
    m_popCalendars->setObjectName(u"popCalendars"_s);
    m_popCalendars->setToolTip(text(u"CalendarTooltip"_s));
    m_popCalendars->setAccessibleName(text(u"CalendarTooltip"_s));
    m_popCalendars->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(nameLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(m_editName, 0, 1);
    grid->addWidget(new QLabel(text(u"Calendar"_s), content), 1, 0, Qt::AlignRight);
    grid->addWidget(m_chkAddEvents, 1, 1);
    grid->addWidget(m_popCalendars, 2, 1, Qt::AlignLeft);

    // Only what the user does reaches the actions; filling the controls does not.
    connect(m_editName, &QLineEdit::textEdited, this, [this] { m_nameChanged = true; });
    // The signal also comes when the field loses focus without an edit, which is why textEdited
    // sets a flag that the slot checks.
    connect(m_editName, &QLineEdit::editingFinished, this,
            &VLProjectPropsViewController::onEditNameChanged);
    connect(m_chkAddEvents, &QCheckBox::clicked, this,
            &VLProjectPropsViewController::onAddEventsChanged);
    connect(m_popCalendars, &QComboBox::activated, this,
            &VLProjectPropsViewController::onCalendarChanged);

    content->adjustSize();
    loadView(content);
    setTitle(text(u"Title"_s));
    setContentHeight(content->sizeHint().height());
    // Comes last because it writes to the controls created above.
    reloadData();
}

// Shows the state without a calendar first: box off, one entry, list disabled. If the project has
// a link, enableCalendars() completes the picture once the store grants access.
void VLProjectPropsViewController::reloadData()
{
    // Marks answers to earlier requests as outdated. If two reloads follow each other, the first
    // request carries 1 and the second 2; an answer to the first then finds 2 and is dropped.
    ++m_reloadGeneration;
    const VLProject& project = *document()->project();
    m_editName->setText(project.name());
    m_nameChanged = false;
    m_chkAddEvents->setChecked(false);
    m_popCalendars->clear();
    m_popCalendars->addItem(text(u"CalendarNone"_s));
    m_popCalendars->setEnabled(false);
    // Without a link the store is not asked, so just showing the panel requests no access to the
    // calendars.
    if (!project.eventCalendar() || project.eventCalendar()->identifier().isEmpty())
        return;
    whenAccessGranted([this, generation = m_reloadGeneration](EventStore& store) {
        if (generation == m_reloadGeneration)
            enableCalendars(store.calendars());
    });
}

void VLProjectPropsViewController::viewDidAppear()
{
    m_observation = NotificationCenter::defaultCenter().addObserver(
        projectPropsDidChange, document(), [this](const Notification&) { reloadData(); });
    // Changes made while the panel was hidden were not observed, so the controls are read afresh.
    reloadData();
}

void VLProjectPropsViewController::viewDidDisappear()
{
    m_observation.reset();
}

void VLProjectPropsViewController::onEditNameChanged()
{
    if (!m_nameChanged)
        return;
    // Cleared before the change is made, so a second editingFinished for the same edit, such as
    // Return followed by loss of focus, does nothing.
    m_nameChanged = false;
    // A name typed and then put back leaves no undo step.
    if (m_editName->text() == document()->project()->name())
        return;
    document()->changeProjectValueForKey(m_editName->text(), u"name"_s);
    document()->undoManager().setActionName(text(u"UndoProjectName"_s));
}

void VLProjectPropsViewController::onAddEventsChanged(bool on)
{
    // A refusal leaves the box as the project's link has it.
    const auto refused = [this] {
        qWarning().noquote() << u"Error: %1"_s.arg(u"access to the calendars was refused"_s);
        reloadData();
    };
    if (on) {
        whenAccessGranted([this](EventStore& store) { addEventCalendar(store); }, refused);
        return;
    }
    const VLEventCalendar* link = document()->project()->eventCalendar();
    if (link && !link->identifier().isEmpty() && link->isAutoCal())
        whenAccessGranted([this](EventStore& store) { removeEventCalendar(store); }, refused);
}

void VLProjectPropsViewController::onCalendarChanged(int index)
{
    const VLEventCalendar* link = document()->project()->eventCalendar();
    // Row 0 carries an identifier only while the project is linked to its automatic calendar.
    // Choosing that row again then counts as the linked calendar; with no identifier it asks for a
    // new one.
    const QString chosen = m_popCalendars->itemData(index, calendarRole).toString();
    // The linked calendar chosen again.
    if (link && !chosen.isEmpty() && chosen == link->identifier())
        return;
    if (index == 0) {
        whenAccessGranted([this](EventStore& store) { addEventCalendar(store); });
        return;
    }
    if (!chosen.isEmpty())
        whenAccessGranted([this, chosen](EventStore& store) { updateEvents(store, chosen); });
}

// The number is added to the base name, not to the last attempt: with "Work" and "Work 1" taken,
// the result is "Work 2". An Exchange calendar is prefixed with its source, as in "Office - Work".
// Both parts go in with one arg() call, so a "%2" inside the source title is not replaced.
QString VLProjectPropsViewController::uniqueCalendarName(const EventStoreCalendar& calendar,
                                                         const QStringList& titles)
{
    const QString name = calendar.type == EventStoreCalendar::Exchange
                             ? u"%1 - %2"_s.arg(calendar.sourceTitle, calendar.title)
                             : calendar.title;
    QString candidate = name;
    for (qulonglong number = 1; titles.contains(candidate); ++number)
        candidate = name + u' ' + QString::number(number);
    return candidate;
}

// Reached from reloadData() only when the project has a link with an identifier, hence the box is
// ticked.
void VLProjectPropsViewController::enableCalendars(const QList<EventStoreCalendar>& calendars)
{
    m_chkAddEvents->setChecked(true);
    m_popCalendars->setEnabled(true);
    updateCalendars(calendars);
}

// Row 0 is the automatic calendar, row 1 the separator, and the calendars follow from row 2. The
// automatic title is in the list of taken titles from the start, so a calendar of the same name
// gets a number.
void VLProjectPropsViewController::updateCalendars(const QList<EventStoreCalendar>& calendars)
{
    const VLEventCalendar* link = document()->project()->eventCalendar();
    const QString linked = link ? link->identifier() : QString();
    m_popCalendars->clear();
    // One pass: a "%1" in the project's name stays as typed.
    QStringList titles{text(u"CalendarAuto"_s).arg(document()->project()->name())};
    m_popCalendars->addItem(titles.first(), QString());
    m_popCalendars->insertSeparator(1);
    int selection = 0;
    for (const EventStoreCalendar& calendar : calendars) {
        // Events have to be written to the chosen calendar, so read-only ones are not offered.
        if (!calendar.allowsContentModifications)
            continue;
        const bool isLinked = !linked.isEmpty() && calendar.identifier == linked;
        // The project's automatic calendar gets no second row. Its identifier goes onto row 0,
        // which lets onCalendarChanged() recognise it; link is not null here because linked is not
        // empty.
        if (isLinked && link->isAutoCal()) {
            m_popCalendars->setItemData(0, calendar.identifier, calendarRole);
            continue;
        }
        const QString title = uniqueCalendarName(calendar, titles);
        titles << title;
        m_popCalendars->addItem(title, calendar.identifier);
        if (isLinked)
            selection = m_popCalendars->count() - 1;
    }
    m_popCalendars->setCurrentIndex(selection);
}

// Runs one of the two functions after the store's answer. Without a store neither runs, and
// refused may be left empty.
void VLProjectPropsViewController::whenAccessGranted(std::function<void(EventStore&)> work,
                                                     std::function<void()> refused)
{
    EventStore* const store = kx::sharedEventStore();
    if (!store)
        return;
    store->requestAccess([self = QPointer(this), work = std::move(work),
                          refused = std::move(refused)](bool granted) {
        // The panel or the store may be gone by the time the answer arrives, so both are checked
        // again. The callers' functions capture a bare this and rely on the check of self.
        EventStore* const current = kx::sharedEventStore();
        if (!self || !current)
            return;
        if (granted)
            work(*current);
        else if (refused)
            refused();
    });
}

// The calendar from newCalendar() is saved inside writeEvents(), in the same batch as its events.
// The link is set last, so the project never points to a calendar whose writing failed.
void VLProjectPropsViewController::addEventCalendar(EventStore& store)
{
    const std::optional<EventStoreCalendar> calendar =
        store.newCalendar(document()->project()->name());
    if (!calendar) {
        kx::presentError(
            KXError(EventStore::errorDomain, EventStore::NoLocalSource,
                    {{KXError::localizedDescriptionKey, text(u"NoLocalCalendarSource"_s)}}));
        reloadData();
        return;
    }
    if (!writeEvents(store, *calendar, true)) {
        reloadData();
        return;
    }
    VLEventCalendar link;
    link.setIdentifier(calendar->identifier);
    // Marks the calendar as the project's own, which later allows it to be removed as a whole.
    link.setIsAutoCal(true);
    setProjectCalendar(link);
}

void VLProjectPropsViewController::removeEventCalendar(EventStore& store)
{
    const VLEventCalendar* link = document()->project()->eventCalendar();
    // Checked again because the link may have changed between the click and the store's answer.
    if (!link || link->identifier().isEmpty() || !link->isAutoCal())
        return;
    KXError error;
    if (store.calendarWithIdentifier(link->identifier()) &&
        !store.removeCalendar(link->identifier(), &error)) {
        kx::presentError(error);
    }
    setProjectCalendar(std::nullopt);
}

void VLProjectPropsViewController::updateEvents(EventStore& store,
                                                const QString& calendarIdentifier)
{
    const VLEventCalendar* const linked = document()->project()->eventCalendar();
    const std::optional<VLEventCalendar> oldLink =
        linked && !linked->identifier().isEmpty() ? std::optional(*linked) : std::nullopt;
    // The new events take the meetings' event identifiers: the old ones are kept for the
    // clean-up, which follows only once the new events are in place.
    const MeetingEvents oldEvents = meetingEvents();
    const std::optional<EventStoreCalendar> calendar =
        store.calendarWithIdentifier(calendarIdentifier);
    // The calendar may have vanished since the list was filled. In that case nothing is written
    // and the list is reloaded.
    if (!calendar || !writeEvents(store, *calendar, false)) {
        reloadData();
        return;
    }
    // A failure in the clean-up is shown but does not stop the switch, since the new events
    // already exist.
    if (oldLink)
        cleanUpLink(store, *oldLink, oldEvents);
    VLEventCalendar link;
    link.setIdentifier(calendar->identifier);
    // Marks a calendar the project did not make: a later cleanUpLink() removes its events one by
    // one and leaves the calendar.
    link.setIsAutoCal(false);
    setProjectCalendar(link);
}

// Takes in meetings of every state, because one that is no longer active may still have an event
// in the old calendar.
VLProjectPropsViewController::MeetingEvents VLProjectPropsViewController::meetingEvents() const
{
    MeetingEvents events;
    for (const auto& [uid, meeting] : document()->project()->meetings())
        events.append({meeting, meeting->icalCalendarIdentifier()});
    return events;
}

// An automatic calendar goes with all its events. In another calendar the events are removed
// singly, and each meeting's current identifier decides how.
void VLProjectPropsViewController::cleanUpLink(EventStore& store, const VLEventCalendar& link,
                                               const MeetingEvents& events)
{
    if (!store.calendarWithIdentifier(link.identifier()))
        return;
    KXError error;
    store.beginBatch();
    bool removed = true;
    if (link.isAutoCal()) {
        removed = store.removeCalendar(link.identifier(), &error);
    } else {
        for (const auto& [meeting, identifier] : events) {
            // An unchanged identifier means writeEvents() gave the meeting no new event, so the
            // meeting removes its own. If it went from "A" to "B", the meeting now stands for "B",
            // and "A" has to be removed through the store.
            if (meeting->icalCalendarIdentifier() == identifier) {
                meeting->removeEvent();
            } else if (store.eventWithIdentifier(identifier)) {
                KXError eventError;
                if (!store.removeEvent(identifier, &eventError))
                    kx::presentError(eventError);
            }
        }
    }
    // commitBatch() stands first so that the batch is closed even after a failure. It gets the
    // error object only when nothing failed before, which keeps the first error from being
    // overwritten.
    removed = store.commitBatch(removed ? &error : nullptr) && removed;
    if (!removed)
        kx::presentError(error);
}

// Gives each active meeting an event in the calendar, all in one batch. On failure it shows the
// error, undoes what it can and returns false; callers must then not set the link.
bool VLProjectPropsViewController::writeEvents(EventStore& store,
                                               const EventStoreCalendar& calendar,
                                               bool isNewCalendar)
{
    struct Written
    {
        std::shared_ptr<VLMeeting> meeting;
        QString oldIdentifier;
    };
    QList<Written> written;
    KXError error;
    store.beginBatch();
    // An existing calendar needs no saving. If a new one cannot be saved, no meeting is touched.
    bool saved = !isNewCalendar || store.saveCalendar(calendar, &error);
    if (saved) {
        for (const auto& meeting : activeMeetings()) {
            // Noted before createEventInCalendar() can replace the identifier, as the way back
            // depends on the old value.
            written.append({meeting, meeting->icalCalendarIdentifier()});
            meeting->createEventInCalendar(calendar);
        }
    }
    saved = store.commitBatch(saved ? &error : nullptr) && saved;
    if (saved)
        return true;
    kx::presentError(error);
    // Taken back as far as the store lets it: the meetings keep no events of this attempt.
    store.beginBatch();
    for (const Written& write : std::as_const(written)) {
        const QString identifier = write.meeting->icalCalendarIdentifier();
        // Only an event from this attempt may go. After "A" became "B", "B" is removed and "A"
        // restored; if the identifier is still "A", that event belongs to the earlier link and
        // stays.
        if (identifier != write.oldIdentifier && store.eventWithIdentifier(identifier))
            store.removeEvent(identifier, nullptr);
        write.meeting->setIcalCalendarIdentifier(write.oldIdentifier);
    }
    if (isNewCalendar && store.calendarWithIdentifier(calendar.identifier))
        store.removeCalendar(calendar.identifier, nullptr);
    // The cause of the failure has already been shown, so errors while undoing are not reported.
    store.commitBatch(nullptr);
    return false;
}

// Without a link an invalid QVariant is passed, which stands for no calendar.
void VLProjectPropsViewController::setProjectCalendar(const std::optional<VLEventCalendar>& link)
{
    document()->changeProjectValueForKey(link ? QVariant::fromValue(*link) : QVariant(),
                                         u"eventCalendar"_s);
    document()->undoManager().setActionName(text(u"UndoProjectAddEvents"_s));
}

// Returns a list of its own, so writeEvents() does not walk the project's map while it changes the
// meetings.
QList<std::shared_ptr<VLMeeting>> VLProjectPropsViewController::activeMeetings() const
{
    QList<std::shared_ptr<VLMeeting>> active;
    for (const auto& [uid, meeting] : document()->project()->meetings()) {
        if (meeting->state() == VLMeeting::Active)
            active << meeting;
    }
    return active;
}
