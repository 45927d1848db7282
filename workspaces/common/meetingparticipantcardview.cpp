#include "workspaces/common/meetingparticipantcardview.h"

#include "controls/kxcheckbox.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "workspaces/common/participantcontactmenus.h"
#include "workspaces/plan/meetinglocationfield.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString participantsText(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

QLabel* dataLabel()
{
    auto* label = new QLabel;
    // Names and addresses come from the user's records.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

MeetingParticipantCardView::MeetingParticipantCardView(QWidget* parent)
    : QWidget(parent)
    , m_contactMenus(new ParticipantContactMenus(this))
    , m_ivParticipant(new QLabel)
    , m_lblName(dataLabel())
    , m_lblCompanyAndDepartment(dataLabel())
    , m_lblPhoneData(dataLabel())
    , m_lblEmailData(dataLabel())
    , m_lblAddressData(dataLabel())
    , m_pbState(new VLPopUpButton)
    , m_edtNotes(new MeetingLocationField(true))
{
    setMinimumWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    auto* headView = new QWidget;
    headView->setMinimumHeight(pictureSize);
    auto* head = new QHBoxLayout(headView);
    head->setContentsMargins(0, 0, 0, 0);
    m_ivParticipant->setFixedSize(pictureSize, pictureSize);
    m_ivParticipant->setScaledContents(true);
    auto* names = new QVBoxLayout;
    QFont nameFont = m_lblName->font();
    nameFont.setBold(true);
    m_lblName->setFont(nameFont);
    names->addWidget(m_lblName);
    names->addWidget(m_lblCompanyAndDepartment);
    names->addStretch();
    head->addWidget(m_ivParticipant, 0, Qt::AlignTop);
    head->addLayout(names, 1);
    column->addWidget(headView);

    QWidget* phone = addContactRow(u"LabelPhone"_s, m_lblPhoneData);
    QWidget* email = addContactRow(u"LabelEmail"_s, m_lblEmailData);
    QWidget* address = addContactRow(u"LabelAddress"_s, m_lblAddressData);
    m_lblAddressData->setMinimumHeight(minimumAddressHeight);
    ParticipantContactMenus::attach(m_contactMenus->phoneMenu(), *phone);
    ParticipantContactMenus::attach(m_contactMenus->emailMenu(), *email);
    ParticipantContactMenus::attach(m_contactMenus->addressMenu(), *address);
    column->addWidget(phone);
    column->addWidget(email);
    column->addWidget(address);

    // The items carry the states.
    for (const PresenceChoice& choice : presenceChoices())
        m_pbState->addItem(choice.image, choice.title, choice.state);
    m_pbState->setToolTip(performText(u"LabelState"_s));
    m_pbState->setAccessibleName(performText(u"LabelState"_s));
    column->addWidget(m_pbState, 0, Qt::AlignLeft);

    m_edtNotes->setPlaceholderText(performText(u"LabelNotes"_s));
    m_edtNotes->setAccessibleName(performText(u"LabelNotes"_s));
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMinimumHeight(58);
    m_edtNotes->setMaxSize({0, 400});
    column->addWidget(m_edtNotes);

    connect(m_pbState, &QComboBox::activated, this,
            [this] { emit stateChosen(m_pbState->currentData().toInt()); });
    connect(m_edtNotes, &MeetingLocationField::textEdited, this,
            &MeetingParticipantCardView::notesEdited);
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &MeetingParticipantCardView::notesEditingFinished);
    setParticipant(nullptr);
}

MeetingParticipantCardView::~MeetingParticipantCardView() = default;

QList<MeetingParticipantCardView::PresenceChoice> MeetingParticipantCardView::presenceChoices()
{
    QList<PresenceChoice> choices;
    for (const int state : {VLMeetingParticipant::Present, VLMeetingParticipant::AbsentExcused,
                            VLMeetingParticipant::AbsentUnexcused}) {
        VLMeetingParticipant sample;
        sample.setState(state);
        choices.append({state, sample.localizedStateString(),
                        QIcon(QPixmap::fromImage(sample.stateImage()))});
    }
    return choices;
}

QWidget* MeetingParticipantCardView::addContactRow(const QString& labelKey, QLabel* data)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(participantsText(labelKey));
    label->setFixedWidth(70);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    data->setAccessibleName(label->text());
    line->addWidget(label, 0, Qt::AlignTop);
    line->addWidget(data, 1);
    return row;
}

void MeetingParticipantCardView::setParticipant(
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    const std::shared_ptr<VLParticipant> person =
        participant ? participant->participant() : nullptr;
    m_contactMenus->setParticipant(person);
    QImage picture;
    if (person) {
        picture = person->image().isNull()
                      ? kx::makeDefaultImage(person->firstName(), person->lastName(),
                                             person->company())
                      : person->image();
    }
    m_ivParticipant->setPixmap(QPixmap::fromImage(picture));
    m_lblName->setText(participant ? participant->displayName() : QString());
    m_lblCompanyAndDepartment->setText(person ? person->displayCompany() : QString());
    m_lblPhoneData->setText(person ? person->phone() : QString());
    m_lblEmailData->setText(person ? person->email() : QString());
    m_lblAddressData->setText(person ? person->displayAddress() : QString());
    m_pbState->setEnabled(participant != nullptr);
    m_edtNotes->setReadOnly(participant == nullptr);
    if (participant) {
        m_pbState->setCurrentIndex(m_pbState->findData(participant->state()));
        m_edtNotes->setObjectValue(participant->notes());
    } else {
        m_edtNotes->setObjectValue({});
    }
}
