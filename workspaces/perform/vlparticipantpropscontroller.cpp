#include "workspaces/perform/vlparticipantpropscontroller.h"

#include "controls/plaintext.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/plan/meetinglocationfield.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantPropsController::doneItemIdentifier =
    u"falkenrod.velmora.participantprops.done"_s;

namespace {

constexpr int pictureSize = 64;

QString participantsText(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

using plaintext::plainLabel;

} // namespace

VLParticipantPropsController* VLParticipantPropsController::showForDocument(
    VLDocument& document, const std::shared_ptr<VLMeetingParticipant>& participant, QWidget* view,
    unsigned preferredEdge)
{
    return showForRecord(document, participant, &VLParticipantPropsController::setParticipant, view,
                         preferredEdge);
}

VLParticipantPropsController::VLParticipantPropsController()
    : SharedPopoverController(doneItemIdentifier, participantsText(u"Done"_s))
    , m_contactMenus(new ParticipantContactMenus(this))
    , m_ivParticipant(new QLabel)
    , m_lblName(plainLabel(u"lblName"_s))
    , m_lblCompanyAndDepartment(plainLabel(u"lblCompanyAndDepartment"_s))
    , m_lblPhoneData(plainLabel(u"lblPhoneData"_s))
    , m_lblEmailData(plainLabel(u"lblEmailData"_s))
    , m_lblAddressData(plainLabel(u"lblAddressData"_s))
    , m_pbState(new QComboBox)
    , m_edtNotes(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setFixedWidth(320);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    m_ivParticipant->setObjectName(u"ivParticipant"_s);
    m_ivParticipant->setFixedSize(pictureSize, pictureSize);
    m_ivParticipant->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_lblName->setFont(bold);
    m_lblName->setWordWrap(true);
    m_lblCompanyAndDepartment->setWordWrap(true);
    auto* names = new QWidget;
    auto* nameColumn = new QVBoxLayout(names);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    nameColumn->addWidget(m_lblName);
    nameColumn->addWidget(m_lblCompanyAndDepartment);
    nameColumn->addStretch();
    grid->addWidget(m_ivParticipant, 0, 0);
    grid->addWidget(names, 0, 1);

    // Each contact row is one widget, so its menu opens on a secondary click anywhere in it.
    const struct
    {
        QString name;
        QString titleKey;
        QLabel* value;
        QMenu* menu;
    } rows[] = {
        {u"phoneRow"_s, u"LabelPhone"_s, m_lblPhoneData, &m_contactMenus->phoneMenu()},
        {u"emailRow"_s, u"LabelEmail"_s, m_lblEmailData, &m_contactMenus->emailMenu()},
        {u"addressRow"_s, u"LabelAddress"_s, m_lblAddressData, &m_contactMenus->addressMenu()},
    };
    // The row labels line up with the picture, or with the widest label when that is wider.
    int labelWidth = pictureSize;
    for (const auto& row : rows)
        labelWidth =
            std::max(labelWidth, QLabel(participantsText(row.titleKey)).sizeHint().width());
    int line = 1;
    for (const auto& [name, titleKey, value, menu] : rows) {
        auto* row = new QWidget;
        row->setObjectName(name);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = plainLabel(QString(), participantsText(titleKey));
        label->setMinimumWidth(labelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setAccessibleName(label->text());
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setContextMenuPolicy(Qt::NoContextMenu);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rowLayout->addWidget(label, 0, Qt::AlignTop);
        rowLayout->addWidget(value, 1);
        ParticipantContactMenus::attach(*menu, *row);
        grid->addWidget(row, line++, 0, 1, 2);
    }
    m_lblAddressData->setWordWrap(true);

    m_pbState->setObjectName(u"pbState"_s);
    const QString stateKeys[] = {u"ParticipantStatePresence"_s, u"ParticipantStateAbsentExcused"_s,
                                 u"ParticipantStateAbsentUnExcused"_s};
    for (int tag = 0; tag < 3; ++tag)
        m_pbState->addItem(Strings::text(u"LocalizeableStrings"_s, stateKeys[tag]), tag);
    QLabel* stateLabel = plainLabel(u"lblState"_s, performText(u"LabelState"_s));
    stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pbState->setAccessibleName(stateLabel->text());
    grid->addWidget(stateLabel, line, 0);
    grid->addWidget(m_pbState, line++, 1);
    QLabel* notesLabel = plainLabel(u"lblNotes"_s, performText(u"LabelNotes"_s));
    notesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_edtNotes->setObjectName(u"edtNotes"_s);
    m_edtNotes->setAccessibleName(notesLabel->text());
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMaxSize({0, 300});
    grid->addWidget(notesLabel, line, 0, Qt::AlignTop);
    grid->addWidget(m_edtNotes, line, 1);
    grid->setColumnStretch(1, 1);
    setFieldsView(fields);

    connect(m_pbState, &QComboBox::activated, this,
            &VLParticipantPropsController::onStateDidChange);
    connect(m_edtNotes, &MeetingLocationField::textEdited, this, [this] { m_notesEdited = true; });
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLParticipantPropsController::onNotesDidChange);
}

VLParticipantPropsController::~VLParticipantPropsController() = default;

void VLParticipantPropsController::setParticipant(
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    if (participant != this->participant())
        onNotesDidChange();
    m_participant = participant;
    const auto person = participant ? participant->participant() : nullptr;
    m_contactMenus->setParticipant(person);
    if (!person)
        return;
    const QImage picture =
        person->image().isNull()
            ? kx::makeDefaultImage(person->firstName(), person->lastName(), person->company())
            : person->image();
    m_ivParticipant->setPixmap(QPixmap::fromImage(
        picture.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_lblName->setText(person->displayName());
    m_lblCompanyAndDepartment->setText(person->displayCompany());
    m_lblPhoneData->setText(person->phone());
    m_lblEmailData->setText(person->email());
    m_lblAddressData->setText(person->displayAddress());
    const int width = m_lblAddressData->width() > 0 ? m_lblAddressData->width()
                                                    : m_lblAddressData->sizeHint().width();
    m_lblAddressData->setFixedHeight(
        std::max(minimumAddressHeight,
                 person->displayAddress().isEmpty() ? 0 : m_lblAddressData->heightForWidth(width)));
    m_pbState->setCurrentIndex(m_pbState->findData(participant->state()));
    m_edtNotes->setObjectValue(participant->notes());
    m_notesEdited = false;
}

void VLParticipantPropsController::onStateDidChange()
{
    const auto shown = participant();
    const int state = m_pbState->currentData().toInt();
    if (!shown || state == shown->state())
        return;
    change(state, u"state"_s, u"UndoParticipantState"_s);
}

void VLParticipantPropsController::onNotesDidChange()
{
    const auto shown = participant();
    if (!shown || !m_notesEdited)
        return;
    m_notesEdited = false;
    const QString notes = m_edtNotes->toPlainText();
    if (notes == shown->notes() && notes.isNull() == shown->notes().isNull())
        return;
    change(notes, u"notes"_s, u"UndoParticipantNotes"_s);
}

void VLParticipantPropsController::change(const QVariant& value, const QString& key,
                                          const QString& undoNameKey)
{
    const auto shown = participant();
    if (!shown || !document())
        return;
    document()->changeMeetingParticipantValueForKey(shown, value, key);
    document()->undoManager().setActionName(performText(undoNameKey));
}
