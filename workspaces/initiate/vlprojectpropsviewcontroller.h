#pragma once

#include "controls/vldisclosureviewcontroller.h"
#include "kit/notificationcenter.h"

#include <QList>

#include <memory>
#include <optional>

class EventStore;
class QCheckBox;
class QComboBox;
class QLineEdit;
class VLEventCalendar;
class VLMeeting;
struct EventStoreCalendar;

// The project panel of the Initiate workspace ("PrefsProps"): the project's name, and its link
// to a calendar of the event store, in which every active meeting then has its event. The link
// is either an automatic calendar made for the project and named after it, or a writable
// calendar the user chooses. The store's work runs once access is granted, on the main thread;
// the project changes only through the document, and undoing restores the link alone.
class VLProjectPropsViewController : public VLDisclosureViewController
{
    Q_OBJECT

public:
    static const QString stringsTable;

    explicit VLProjectPropsViewController(VLDocument* document, QObject* parent = nullptr);
    ~VLProjectPropsViewController() override;

    QLineEdit& nameField() const { return *m_editName; }
    QCheckBox& addEventsBox() const { return *m_chkAddEvents; }
    QComboBox& calendarsPopUp() const { return *m_popCalendars; }

    // The name, the box off and the pop-up disabled with "none"; with a link, once access is
    // granted, the box on and the pop-up with the calendars.
    void reloadData() override;
    // Observes the project's changes until it disappears.
    void viewDidAppear();
    void viewDidDisappear();

    // The name typed since the panel was filled is stored, one undo step.
    void onEditNameChanged();
    // On: a new automatic calendar with the active meetings' events becomes the link. Off: an
    // automatic calendar is removed and unlinked; a chosen one stays linked.
    void onAddEventsChanged(bool on);
    // Item 0 links a new automatic calendar; another item cleans the old link up and links
    // that calendar with the active meetings' events.
    void onCalendarChanged(int index);

    // The pop-up's title for the calendar, unique among the titles already there.
    static QString uniqueCalendarName(const EventStoreCalendar& calendar,
                                      const QStringList& titles);

private:
    void buildView();
    void enableCalendars(const QList<EventStoreCalendar>& calendars);
    void updateCalendars(const QList<EventStoreCalendar>& calendars);
    // Runs the work once the store granted access, while this panel lives; none without a store.
    void whenAccessGranted(std::function<void(EventStore&)> work,
                           std::function<void()> refused = {});
    void addEventCalendar(EventStore& store);
    void removeEventCalendar(EventStore& store);
    // The meetings' events in the calendar, then the old link cleaned up and the calendar
    // linked; when the events cannot be written the old link stays as it was.
    void updateEvents(EventStore& store, const QString& calendarIdentifier);
    // Each meeting with the identifier of its event in the store.
    using MeetingEvents = QList<std::pair<std::shared_ptr<VLMeeting>, QString>>;
    MeetingEvents meetingEvents() const;
    // The old link's calendar removed (automatic), or the events the meetings held in it
    // (chosen); a link whose calendar is gone needs nothing.
    void cleanUpLink(EventStore& store, const VLEventCalendar& link, const MeetingEvents& events);
    // Events in the calendar for the active meetings, saved with one commit together with a
    // new calendar. When that fails its error is presented and what was written is taken back
    // as far as the store allows: the events, the meetings' identifiers, a new calendar.
    bool writeEvents(EventStore& store, const EventStoreCalendar& calendar, bool isNewCalendar);
    void setProjectCalendar(const std::optional<VLEventCalendar>& link);
    QList<std::shared_ptr<VLMeeting>> activeMeetings() const;

    QLineEdit* m_editName = nullptr;
    QCheckBox* m_chkAddEvents = nullptr;
    QComboBox* m_popCalendars = nullptr;
    ObserverToken m_observation;
    int m_reloadGeneration = 0;
    bool m_nameChanged = false;
};
