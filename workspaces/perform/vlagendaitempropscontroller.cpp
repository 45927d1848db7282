/*
 * Fills a popover with one agenda item's details and writes edited notes back through the
 * document. Typing only sets m_notesEdited; onNotesDidChange does the storing, when the field
 * reports the end of editing or another item is about to be shown. The item is held weakly, so an
 * item that has gone simply ends the storing. The document has to be set before the item, as the
 * times are formatted by it.
 */
#include "workspaces/perform/vlagendaitempropscontroller.h"

#include "controls/plaintext.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLAgendaItemPropsController::doneItemIdentifier =
    u"falkenrod.velmora.agendaprops.done"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLMeetingAgendaViewStrings"_s, key);
}

using plaintext::plainLabel;

// A label shows its placeholder dimmed while it has no text.
void setTextOrPlaceholder(QLabel& label, const QString& value, const QString& placeholder)
{
    // Both branches set the enabled state, since the shared popover reuses its labels and one
    // dimmed for the last item must light up again.
    label.setText(value.isEmpty() ? placeholder : value);
    label.setEnabled(!value.isEmpty());
}

} // namespace

VLAgendaItemPropsController*
VLAgendaItemPropsController::showForDocument(VLDocument& document,
                                             const std::shared_ptr<VLMeetingAgendaItem>& agendaItem,
                                             QWidget* view, unsigned preferredEdge)
{
    return showForRecord(document, agendaItem, &VLAgendaItemPropsController::setAgendaItem, view,
                         preferredEdge);
}

VLAgendaItemPropsController::VLAgendaItemPropsController()
    : SharedPopoverController(doneItemIdentifier, text(u"Done"_s))
    , m_lblAppointment(plainLabel(u"lblAppointment"_s))
    , m_lblDuration(plainLabel(u"lblDuration"_s))
    , m_lblTitle(plainLabel(u"lblTitle"_s))
    , m_lblResponsible(plainLabel(u"lblResponsible"_s))
    , m_edtNotes(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setFixedWidth(300);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    m_lblDuration->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    plaintext::wrapWithinRoom(*m_lblTitle);
    QFont bold = m_lblTitle->font();
    bold.setBold(true);
    m_lblTitle->setFont(bold);
    m_edtNotes->setObjectName(u"edtNotes"_s);
    m_edtNotes->setPlaceholderText(text(u"Notes"_s));
    m_edtNotes->setAccessibleName(text(u"Notes"_s));
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMaxSize({0, 400});
    grid->addWidget(m_lblAppointment, 0, 0);
    grid->addWidget(m_lblDuration, 0, 1);
    grid->addWidget(m_lblTitle, 1, 0, 1, 2);
    grid->addWidget(m_lblResponsible, 2, 0, 1, 2);
    grid->addWidget(m_edtNotes, 3, 0, 1, 2);
    setFieldsView(fields, text(u"EditAgendaItem"_s));

    connect(m_edtNotes, &MeetingLocationField::textEdited, this, [this] { m_notesEdited = true; });
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLAgendaItemPropsController::onNotesDidChange);
}

void VLAgendaItemPropsController::setAgendaItem(
    const std::shared_ptr<VLMeetingAgendaItem>& agendaItem)
{
    // Pending notes are stored while m_agendaItem still names the item they were typed for; after
    // the assignment below they would go to the new one.
    if (agendaItem != this->agendaItem())
        onNotesDidChange();
    m_agendaItem = agendaItem;
    if (!agendaItem)
        return;
    const auto time = [this](const QDateTime& moment) {
        return document()
                   ? document()->stringFromDate(moment, VLDocumentServices::DateFormatter::Time)
                   : QString();
    };
    m_lblAppointment->setText(
        u"%1 - %2"_s.arg(time(agendaItem->start()), time(agendaItem->finish())));
    m_lblDuration->setText(agendaItem->durationString());
    setTextOrPlaceholder(*m_lblTitle, agendaItem->title(), text(u"TitlePlacehodler"_s));
    const int width = m_lblTitle->parentWidget()->contentsRect().width();
    // The height follows the wrapped text at the fields' width, with a floor: a title needing 34
    // gets 34, one needing 15 gets 17.
    m_lblTitle->setFixedHeight(std::max(minimumTitleHeight, m_lblTitle->heightForWidth(width)));
    const auto& responsible = agendaItem->responsible();
    setTextOrPlaceholder(*m_lblResponsible, responsible ? responsible->displayName() : QString(),
                         text(u"ResponsiblePlaceholder"_s));
    m_edtNotes->setObjectValue(agendaItem->notes());
    // Cleared after the fill, so that text taken from the item does not count as typed.
    m_notesEdited = false;
}

void VLAgendaItemPropsController::onNotesDidChange()
{
    const auto item = agendaItem();
    if (!item || !document() || !m_notesEdited)
        return;
    // Cleared before the document changes, so that a second call arriving meanwhile stops at the
    // check above.
    m_notesEdited = false;
    const QString notes = m_edtNotes->toPlainText();
    // QString treats null and empty as equal, so the null state is compared separately: null notes
    // against an empty, non-null text still count as a change.
    if (notes == item->notes() && notes.isNull() == item->notes().isNull())
        return;
    document()->changeMeetingAgendaItemValueForKey(item, notes, u"notes"_s);
    // Named after the change, so that the title belongs to the undo step just recorded.
    document()->undoManager().setActionName(text(u"UndoAgendaItemNotes"_s));
}
