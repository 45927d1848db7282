/*
 * Stacks a participant card, a pop-up of presence states and a notes field. setParticipant()
 * brings values in, and signals carry the user's changes out; nothing here writes to the
 * participant shown. Each pop-up item holds its state as data, which serves both ways: to find the
 * item for a participant and to report the state chosen.
 */
#include "workspaces/common/meetingparticipantcardview.h"

#include "controls/kxcheckbox.h"
#include "kit/strings.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "workspaces/common/meetinglocationfield.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

} // namespace

MeetingParticipantCardView::MeetingParticipantCardView(QWidget* parent)
    : QWidget(parent)
    , m_card(new ParticipantCardView)
    , m_pbState(new VLPopUpButton)
    , m_edtNotes(new MeetingLocationField(true))
{
    setMinimumWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The parts are created without a parent; adding them to this widget's layout makes them its
    // children, which are deleted with it.
    column->addWidget(m_card);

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

    // QComboBox::activated comes only from the user's choice, not from setCurrentIndex(), so
    // filling the card does not send stateChosen.
    connect(m_pbState, &QComboBox::activated, this,
            [this] { emit stateChosen(m_pbState->currentData().toInt()); });
    connect(m_edtNotes, &MeetingLocationField::textEdited, this,
            &MeetingParticipantCardView::notesEdited);
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &MeetingParticipantCardView::notesEditingFinished);
    // Puts the card into its empty state, with the pop-up disabled and the notes read-only until a
    // participant is set.
    setParticipant(nullptr);
}

MeetingParticipantCardView::~MeetingParticipantCardView() = default;

QList<MeetingParticipantCardView::PresenceChoice> MeetingParticipantCardView::presenceChoices()
{
    QList<PresenceChoice> choices;
    for (const int state : {VLMeetingParticipant::Present, VLMeetingParticipant::AbsentExcused,
                            VLMeetingParticipant::AbsentUnexcused}) {
        // A temporary participant is put into each state only to ask it for the title and image,
        // so the pop-up shows the model's own wording and pictures.
        VLMeetingParticipant sample;
        sample.setState(state);
        choices.append({state, sample.localizedStateString(),
                        QIcon(QPixmap::fromImage(sample.stateImage()))});
    }
    return choices;
}

void MeetingParticipantCardView::setParticipant(
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    // The card goes first because it writes the participant's name into the name label, which the
    // next step replaces.
    m_card->setParticipant(participant ? participant->participant() : nullptr);
    // A meeting participant may carry a name of its own.
    m_card->nameLabel().setText(participant ? participant->displayName() : QString());
    m_pbState->setEnabled(participant != nullptr);
    m_edtNotes->setReadOnly(participant == nullptr);
    if (participant) {
        // findData() gives -1 for a state that is not among the choices, and the pop-up then shows
        // no selection.
        m_pbState->setCurrentIndex(m_pbState->findData(participant->state()));
        m_edtNotes->setObjectValue(participant->notes());
    } else {
        m_edtNotes->setObjectValue({});
    }
}
