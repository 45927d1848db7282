/*
 * Lays out the editing widgets of a shared fields object in a four-column grid, next to a state
 * text and a small state image, and keeps them filled from the current meeting. The constructor
 * builds the content once and hands it to the base class; after that initProps is the one path by
 * which values reach the widgets. It runs when the current meeting changes and, once the view has
 * appeared, on document notifications about meeting or agenda item properties. A separate path
 * watches the content's layout requests and passes the new natural height on to the section.
 */
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include "controls/elidedlabel.h"
#include "controls/kxdatepicker.h"
#include "controls/newnameselection.h"
#include "controls/vlwindow.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/meetingpropsfields.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingPropsViewController::stringsTable = u"VLMeetingPropsViewStrings"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingPropsViewController::stringsTable, key);
}

// The state words come from the shared strings table, not from this section's own, so a key added
// to stringsTable is not found here.
QString stateWord(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

QLabel* fieldLabel(const QString& key, QWidget* buddy)
{
    auto* label = new QLabel(text(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The state row passes null because its value is display only: there is no field for the label
    // to lead to.
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

VLMeetingPropsViewController::VLMeetingPropsViewController(VLDocument& document, QObject* parent)
    : PlanSection(document, parent)
    , m_fields(new MeetingPropsFields(stringsTable, true, this))
    , m_content(new QWidget)
    , m_stateText(new ElidedLabel)
    , m_stateImage(new QLabel)
{
    m_fields->setDocument(&document);
    m_stateImage->setFixedSize(16, 16);
    auto* state = new QHBoxLayout;
    state->setSpacing(4);
    state->addWidget(m_stateImage);
    state->addWidget(m_stateText, 1);

    auto* grid = new QGridLayout(m_content);
    grid->setContentsMargins(12, 8, 12, 10);
    grid->setHorizontalSpacing(8);
    // Only the field columns 1 and 3 stretch, so extra width goes to the fields in equal shares
    // while the label columns keep their natural width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(fieldLabel(u"Name"_s, &m_fields->nameField()), 0, 0);
    grid->addWidget(&m_fields->nameField(), 0, 1, 1, 3);
    grid->addWidget(fieldLabel(u"Type"_s, &m_fields->typePopUp()), 1, 0);
    grid->addWidget(&m_fields->typePopUp(), 1, 1);
    grid->addWidget(fieldLabel(u"State"_s, nullptr), 1, 2);
    grid->addLayout(state, 1, 3);
    grid->addWidget(fieldLabel(u"Start"_s, &m_fields->startPicker()), 2, 0);
    grid->addWidget(&m_fields->startPicker(), 2, 1);
    grid->addWidget(fieldLabel(u"Finish"_s, &m_fields->finishPicker()), 2, 2);
    grid->addWidget(&m_fields->finishPicker(), 2, 3);
    QLabel* location = fieldLabel(u"Location"_s, &m_fields->locationField());
    // The location field can become several lines high; top alignment keeps its label beside the
    // first line instead of drifting to the middle.
    location->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(location, 3, 0);
    grid->addWidget(&m_fields->locationField(), 3, 1, 1, 3);
    m_content->resize(m_content->sizeHint());
    // Without this filter the section would not learn that its layout had changed, and its height
    // would stay as it was.
    m_content->installEventFilter(this);

    setTitle(text(u"Title"_s));
    loadView(m_content);
}

VLMeetingPropsViewController::~VLMeetingPropsViewController() = default;

void VLMeetingPropsViewController::focusNewName()
{
    QLineEdit& name = m_fields->nameField();
    // This comes before the focus moves, because the selection is tied to the field receiving the
    // focus.
    kx::selectNewNameWhenFocused(name);
    if (auto* window = qobject_cast<VLWindow*>(name.window()))
        window->makeFirstResponder(&name);
    else
        name.setFocus(Qt::OtherFocusReason);
}

void VLMeetingPropsViewController::reloadData()
{
    m_fields->initMeetingTypes();
}

// A change of an agenda item may move the record's times.
void VLMeetingPropsViewController::viewDidAppear()
{
    PlanSection::viewDidAppear();
    for (const QString& name :
         {VLMeetingPropsDidChangedNotification, VLMeetingAgendaItemPropsDidChangedNotification})
        observeDocument(name, [this](const Notification&) { initProps(); });
    m_fields->initMeetingTypes();
    m_fields->initLookupTables();
}

QString VLMeetingPropsViewController::stateText(const VLMeeting& meeting,
                                                const VLDocument& document)
{
    // Joins a state word and a date: word W and date D give "W (D)", with D in the document's long
    // date format.
    const auto dated = [&document](const QString& key, const QDateTime& date) -> QString {
        return stateWord(key) + u" ("_s + document.longDateFormatter().stringFromDate(date) + u')';
    };
    // A state other than Template or Active starts with an empty text, which stays empty unless
    // one of the dates below fills it.
    QString state = meeting.state() == VLMeeting::Template ? stateWord(u"MeetingStateTemplate"_s)
                    : meeting.state() == VLMeeting::Active ? stateWord(u"MeetingStatePlanned"_s)
                                                           : QString();
    // The invitation date replaces the plain word, and a minutes date is then appended after a
    // space. With both dates the result is "invited (D1) minuted (D2)"; with neither, the word
    // chosen above remains.
    if (meeting.invitationDate().isValid()) {
        state = dated(u"MeetingStateInvited"_s, meeting.invitationDate());
        if (meeting.minutedDate().isValid())
            state += u' ' + dated(u"MeetingStateMinuted"_s, meeting.minutedDate());
    } else if (meeting.minutedDate().isValid()) {
        state = dated(u"MeetingStateMinuted"_s, meeting.minutedDate());
    }
    return state;
}

void VLMeetingPropsViewController::currentMeetingDidChange()
{
    initProps();
}

// The location field grows with its lines, and the section with it.
bool VLMeetingPropsViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateContentHeight();
    // The event is only observed and still goes to the base class, so the layout handles it as
    // usual.
    return PlanSection::eventFilter(watched, event);
}

void VLMeetingPropsViewController::initProps()
{
    // There may be no current meeting. The fields are then given null, and the image and text are
    // emptied, so nothing of the previous record stays visible in them.
    const std::shared_ptr<VLMeeting>& meeting = currentMeeting();
    m_fields->showMeeting(meeting);
    // The image is fitted into the 16 by 16 label with its proportions kept: a 32 by 16 image
    // becomes 16 by 8.
    m_stateImage->setPixmap(meeting
                                ? QPixmap::fromImage(meeting->stateImage())
                                      .scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                : QPixmap());
    m_stateText->setText(meeting ? stateText(*meeting, *document()) : QString());
    // The image shows the state the text says.
    m_stateImage->setAccessibleName(m_stateText->text());
}

void VLMeetingPropsViewController::updateContentHeight()
{
    const double height = m_content->sizeHint().height();
    // Layout requests also arrive when the height has not changed; the comparison keeps those from
    // setting the section's height again.
    if (height != contentHeight())
        setContentHeight(height);
}
