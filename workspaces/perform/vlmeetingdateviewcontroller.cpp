/*
 * Shows a meeting's start in a popover's date picker and writes a changed date back through the
 * document as a named undo step. setMeeting fills the picker and registers for the document's
 * meeting changes, and each such change reloads the start. The observation is dropped when the
 * document changes or the popover hides, and the next setMeeting registers anew.
 */
#include "workspaces/perform/vlmeetingdateviewcontroller.h"

#include "controls/kxdatepicker.h"
#include "controls/kxerrorpopover.h"
#include "controls/vlpopover.h"
#include "document/meetingnotifications.h"
#include "document/vldocument.h"
#include "kit/kxbeep.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "undo/dvundomanager.h"

#include <QFormLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingDateViewStrings"_s, key);
}

} // namespace

VLMeetingDateViewController*
VLMeetingDateViewController::showForDocument(VLDocument& document,
                                             const std::shared_ptr<VLMeeting>& meeting,
                                             QWidget* view, unsigned preferredEdge)
{
    return showForRecord(document, meeting, &VLMeetingDateViewController::setMeeting, view,
                         preferredEdge);
}

VLMeetingDateViewController::VLMeetingDateViewController()
    : SharedPopoverController(u"falkenrod.velmora.meetingdate.done"_s, text(u"Done"_s))
    , m_dpStart(new KXDatePicker)
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(text(u"PopoverTitle"_s));
    title->setObjectName(u"lblTitle"_s);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    form->addRow(title);
    m_dpStart->setObjectName(u"dpStart"_s);
    m_dpStart->setShowsTime(true);
    m_dpStart->setAccessibleName(text(u"NewStart"_s));
    m_dpStart->setMinimumWidth(180);
    auto* start = new QLabel(text(u"NewStart"_s));
    start->setObjectName(u"lblStart"_s);
    form->addRow(start, m_dpStart);
    setFieldsView(fields, text(u"PopoverTitle"_s));
    popover().setBehavior(KXPopover::SemiTransient);

    connect(m_dpStart, &KXPickerLineEdit::action, this,
            &VLMeetingDateViewController::onDateDidChange);
}

void VLMeetingDateViewController::setMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    // Held weakly, so the popover doesn't keep a removed meeting alive; the handlers ask meeting()
    // each time and do nothing once it is gone.
    m_meeting = meeting;
    m_dpStart->setObjectValue(meeting ? meeting->start() : QDateTime());
    // One observation serves all meetings of the same document, because its handler looks up the
    // current meeting when called. Without a document nothing is registered.
    if (document() && !m_observation.isActive()) {
        auto* observed = document();
        m_observation = NotificationCenter::defaultCenter().addObserver(
            VLMeetingPropsDidChangedNotification, observed,
            [this](const Notification&) { meetingPropsDidChange(); });
    }
}

void VLMeetingDateViewController::meetingPropsDidChange()
{
    if (const auto shown = meeting())
        m_dpStart->setObjectValue(shown->start());
}

void VLMeetingDateViewController::onDateDidChange()
{
    const auto shown = meeting();
    if (!shown || !document())
        return;
    const QDateTime chosen = m_dpStart->objectValue();
    if (!chosen.isValid()) {
        kx::beep();
        m_dpStart->setObjectValue(shown->start());
        return;
    }
    // Confirming the same date would otherwise add an undo step that changes nothing.
    if (chosen == shown->start())
        return;
    // The change comes first, then the name for the undo step it made.
    document()->changeMeetingValueForKey(shown, chosen, u"start"_s);
    document()->undoManager().setActionName(text(u"UndoMeetingStartChange"_s));
}

void VLMeetingDateViewController::documentWillChange()
{
    // If it stayed active, setMeeting would skip registering and the picker would go on following
    // the old document.
    m_observation.reset();
}

void VLMeetingDateViewController::popoverWillHide()
{
    // A hidden popover needs no updates; showing a meeting again through setMeeting restores them.
    m_observation.reset();
    KXErrorPopover::closePopover();
}
