/*
 * Puts a meeting's fields in a popover and mails its invitations on request. The static show
 * method finds or makes the one controller kept in sharedInstance, gives it the document, then the
 * meeting, and opens the popover at the view. From then on the document's meeting notifications
 * run initProps, which fills the fields anew. Closing a shown popover ends in popoverDidClose,
 * which stops observing, empties the shared pointer and has the controller deleted later.
 */
#include "workspaces/plan/vlmeetingpopovercontroller.h"

#include "app/mail/vlmeetingmail.h"
#include "app/meetingmailhost.h"
#include "controls/kxdatepicker.h"
#include "controls/vlpopover.h"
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
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingPopoverController::stringsTable = u"VLMeetingPopoverViewStrings"_s;

namespace {

constexpr int contentWidth = 360;

// A QPointer turns null by itself when the controller is destroyed, so callers see either a living
// controller or null. It is returned by reference so that they can also set it.
QPointer<VLMeetingPopoverController>& sharedInstance()
{
    static QPointer<VLMeetingPopoverController> controller;
    return controller;
}

QString text(const QString& key)
{
    return Strings::text(VLMeetingPopoverController::stringsTable, key);
}

QLabel* fieldLabel(const QString& key, QWidget* buddy)
{
    auto* label = new QLabel(text(key));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

} // namespace

VLMeetingPopoverController* VLMeetingPopoverController::sharedController()
{
    return sharedInstance();
}

void VLMeetingPopoverController::showForDocumentMeetingViewPreferredEdge(
    VLDocument& document, std::shared_ptr<VLMeeting> meeting, QWidget* view, unsigned preferredEdge)
{
    QPointer<VLMeetingPopoverController>& controller = sharedInstance();
    if (!controller)
        controller = new VLMeetingPopoverController;
    // The document goes first: it loads the meeting types and the completions, which are then in
    // place when setMeeting fills the fields.
    controller->setDocument(&document);
    controller->setMeeting(std::move(meeting));
    controller->showRelativeToRectOfView({}, view, preferredEdge);
}

// Members are initialised in the order the header declares them, not the order written here.
// m_content must stay declared before m_popover, which takes it as its content.
VLMeetingPopoverController::VLMeetingPopoverController()
    : m_fields(new MeetingPropsFields(stringsTable, false, this))
    , m_content(new QWidget)
    , m_edtDuration(new QLineEdit)
    , m_edtInvitationDate(new QLineEdit)
    , m_btnResendInvitation(new QPushButton(text(u"ResendInvitation"_s)))
    , m_btnDone(new QPushButton(text(u"Done"_s)))
    , m_popover(new VLPopover(m_content, this))
{
    auto* title = new QLabel(text(u"Title"_s));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    for (QLineEdit* field : {m_edtDuration, m_edtInvitationDate}) {
        field->setReadOnly(true);
        field->setFrame(false);
    }
    m_edtDuration->setAccessibleName(text(u"Duration"_s));

    auto* grid = new QGridLayout;
    // Three columns: labels, fields, and a third that only the duration uses, beside the finish.
    // The other wide fields span the last two.
    grid->setColumnStretch(1, 1);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(fieldLabel(u"Name"_s, &m_fields->nameField()), 1, 0);
    grid->addWidget(&m_fields->nameField(), 1, 1, 1, 2);
    grid->addWidget(fieldLabel(u"Start"_s, &m_fields->startPicker()), 2, 0);
    grid->addWidget(&m_fields->startPicker(), 2, 1);
    grid->addWidget(fieldLabel(u"Finish"_s, &m_fields->finishPicker()), 3, 0);
    grid->addWidget(&m_fields->finishPicker(), 3, 1);
    grid->addWidget(m_edtDuration, 3, 2);
    grid->addWidget(fieldLabel(u"Type"_s, &m_fields->typePopUp()), 4, 0);
    grid->addWidget(&m_fields->typePopUp(), 4, 1, 1, 2);
    QLabel* location = fieldLabel(u"Location"_s, &m_fields->locationField());
    // The location can take several lines, so its label stays level with the first one.
    location->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(location, 5, 0);
    grid->addWidget(&m_fields->locationField(), 5, 1, 1, 2);
    grid->addWidget(fieldLabel(u"Invited"_s, m_edtInvitationDate), 6, 0);
    grid->addWidget(m_edtInvitationDate, 6, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnResendInvitation);
    buttons->addStretch();
    buttons->addWidget(m_btnDone);
    m_btnDone->setDefault(true);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(14, 12, 14, 12);
    column->addLayout(grid);
    column->addLayout(buttons);
    m_content->setWindowTitle(text(u"Title"_s));
    // With the width fixed, only the height can change, which is why eventFilter compares nothing
    // else.
    m_content->setFixedWidth(contentWidth);
    m_content->adjustSize();
    m_content->installEventFilter(this);

    m_popover->setBehavior(KXPopover::SemiTransient);
    m_popover->setCanBecomeKey(true);
    m_popover->setDelegate(this);
    connect(m_btnResendInvitation, &QPushButton::clicked, this,
            &VLMeetingPopoverController::onResendInvitations);
    connect(m_btnDone, &QPushButton::clicked, this, &VLMeetingPopoverController::hidePopover);
}

// The popover has this object as its delegate, so it is deleted here, while the members still
// exist.
VLMeetingPopoverController::~VLMeetingPopoverController()
{
    dropShared();
    delete m_popover;
}

void VLMeetingPopoverController::setDocument(VLDocument* document)
{
    // The former document is let go first, so its changes no longer refresh these fields. A null
    // document leaves nothing observed.
    m_observation.reset();
    m_document = document;
    m_fields->setDocument(document);
    if (document) {
        m_observation = NotificationCenter::defaultCenter().addObserver(
            VLMeetingPropsDidChangedNotification, document,
            [this](const Notification&) { initProps(); });
    }
    m_fields->initMeetingTypes();
    m_fields->initLookupTables();
}

void VLMeetingPopoverController::setMeeting(std::shared_ptr<VLMeeting> meeting)
{
    m_meeting = std::move(meeting);
    initProps();
}

// Also works without a meeting: the duration is then empty and the resend button disabled.
void VLMeetingPopoverController::initProps()
{
    m_fields->showMeeting(m_meeting);
    m_edtDuration->setText(m_meeting ? m_meeting->durationString() : QString());
    m_edtInvitationDate->clear();
    m_btnResendInvitation->setEnabled(m_meeting != nullptr);
}

bool VLMeetingPopoverController::popoverVisible() const
{
    return m_popover->isShown();
}

void VLMeetingPopoverController::showRelativeToRectOfView(const QRect& rect, QWidget* view,
                                                          unsigned preferredEdge)
{
    if (!view)
        return;
    // Kept so that eventFilter can show the popover again at the same place after its height
    // changed.
    m_anchorView = view;
    m_anchorRect = rect;
    m_preferredEdge = preferredEdge;
    m_popover->showRelativeToRectOfViewPreferredEdge(rect, view, preferredEdge);
}

// The shared pointer is emptied before closing, so a show request made meanwhile gets a new
// controller. A shown popover leads to popoverDidClose, which arranges the deletion; one not shown
// has nothing to close, so it is arranged here.
void VLMeetingPopoverController::hidePopover()
{
    dropShared();
    if (popoverVisible())
        m_popover->close();
    else
        deleteLater();
}

void VLMeetingPopoverController::onResendInvitations()
{
    if (m_document && m_meeting)
        VLMeetingMail(*m_document, m_meeting, meetingMailHost()).sendInviations();
}

void VLMeetingPopoverController::popoverDidClose(KXPopover*)
{
    m_observation.reset();
    dropShared();
    // Deletion waits for the event loop, because the popover making this call belongs to this
    // object and is still running.
    deleteLater();
}

// The popover grows with the location's lines.
bool VLMeetingPopoverController::eventFilter(QObject* watched, QEvent* event)
{
    // Acts only when the wanted height differs from the present one. Once adjustSize has made them
    // equal, further layout requests pass through, so resizing does not set itself off again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest &&
        m_content->sizeHint().height() != m_content->height()) {
        m_content->adjustSize();
        if (popoverVisible() && m_anchorView)
            m_popover->showRelativeToRectOfViewPreferredEdge(m_anchorRect, m_anchorView,
                                                             m_preferredEdge);
    }
    return QObject::eventFilter(watched, event);
}

// The comparison keeps a controller that is on its way out from clearing the pointer to a newer
// one that has taken its place.
void VLMeetingPopoverController::dropShared()
{
    if (sharedInstance() == this)
        sharedInstance() = nullptr;
}
