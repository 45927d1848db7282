/*
 * Shows one participant as a stack of three pages and writes edits back through the document. The
 * init calls choose the page: they fill it from the participant, or fall back to a message when
 * there is none. In the form, typing sets a bit for the field, and the end of editing sends the
 * text to the document if that bit is set and the value differs. Pictures take their own path: a
 * click or a dropped image opens the chooser, and its result is stored when it closes. Changes
 * reported by the document come back through participantDidChange, which fills the visible page
 * again.
 */
#include "workspaces/initiate/participantcardtabview.h"

#include "document/vldocument.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/participantcardview.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

// The fields named by a placeholder; the others stand beside a label.
constexpr int placeholderFields = ParticipantCardTabView::Phone;

} // namespace

// The rows stand in the order of the Field enum, since a Field value is the index into this table
// as well as into m_fields. A new field needs its row at the same position in both: Phone is 6,
// and the seventh row holds the phone keys.
const std::array<ParticipantCardTabView::FieldInfo, ParticipantCardTabView::FieldCount>&
ParticipantCardTabView::fields()
{
    static const std::array<FieldInfo, FieldCount> table = {{
        {u"TitlePrefixPlaceholder"_s, u"title1"_s, u"UndoParticipantTitlePrefix"_s},
        {u"FirstnamePlaceholder"_s, u"firstName"_s, u"UndoParticipantFirstname"_s},
        {u"LastnamePlaceholder"_s, u"lastName"_s, u"UndoParticipantLastname"_s},
        {u"TitleSuffixPlaceholder"_s, u"title2"_s, u"UndoParticipantTitleSuffix"_s},
        {u"CompanyPlaceholder"_s, u"company"_s, u"UndoParticipantCompany"_s},
        {u"DepartmentPlaceholder"_s, u"department"_s, u"UndoParticipantDepartment"_s},
        {u"PhoneLabel"_s, u"phone"_s, u"UndoParticipantPhone"_s},
        {u"EmailLabel"_s, u"email"_s, u"UndoParticipantEmail"_s},
        {u"StreetLabel"_s, u"street"_s, u"UndoParticipantStreet"_s},
        {u"StateLabel"_s, u"state"_s, u"UndoParticipantState"_s},
        {u"ZipLabel"_s, u"zip"_s, u"UndoParticipantZip"_s},
        {u"CityLabel"_s, u"city"_s, u"UndoParticipantCity"_s},
        {u"CountryLabel"_s, u"country"_s, u"UndoParticipantCountry"_s},
    }};
    return table;
}

ParticipantCardTabView::ParticipantCardTabView(VLDocument& document, QWidget* parent)
    : QStackedWidget(parent)
    , m_document(document)
    , m_lblMessage(new QLabel)
{
    setObjectName(u"cardTabView"_s);
    m_lblMessage->setObjectName(u"lblMessage"_s);
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setAlignment(Qt::AlignCenter);
    m_lblMessage->setWordWrap(true);
    m_lblMessage->setEnabled(false);
    // The pages are added in the order of the Tab enum, because setCurrentIndex is called with its
    // values: message 0, display 1, edit form 2.
    addWidget(m_lblMessage);
    addWidget(buildDisplay());
    addWidget(buildEditForm());
    showMessage(text(u"NoSelection"_s));
}

ParticipantCardTabView::~ParticipantCardTabView() = default;

QWidget* ParticipantCardTabView::buildDisplay()
{
    auto* page = new QWidget;
    m_displayView = new ParticipantCardView;
    m_btnEdit = new QPushButton(text(u"Edit"_s));
    m_btnEdit->setObjectName(u"btnEdit"_s);
    connect(m_btnEdit, &QPushButton::clicked, this, &ParticipantCardTabView::onBtnEditClicked);
    auto* column = new QVBoxLayout(page);
    column->addWidget(m_displayView);
    column->addStretch();
    column->addWidget(m_btnEdit, 0, Qt::AlignRight);
    return page;
}

QWidget* ParticipantCardTabView::buildEditForm()
{
    // As tall as its fields need: the page's panel takes that height, and the workspace's
    // column scrolls when the window is lower.
    auto* page = new QWidget;
    m_btnImage = new RWImageEditButton;
    m_btnImage->setObjectName(u"btnImage"_s);
    m_btnImage->setFixedSize(ParticipantCardView::pictureSize, ParticipantCardView::pictureSize);
    m_btnImage->setEditTitle(text(u"SmallEditLabel"_s));
    m_btnImage->setAccessibleName(text(u"PictureChooserTitle"_s));
    m_btnImage->setDraggingDelegate(this);
    connect(m_btnImage, &QAbstractButton::clicked, this,
            &ParticipantCardTabView::onBtnImageEditClicked);

    for (int index = 0; index < FieldCount; ++index) {
        auto* field = new QLineEdit;
        const FieldInfo& info = fields()[index];
        field->setObjectName(u"edt_"_s + info.key);
        field->setAccessibleName(text(info.titleKey));
        // Phone is 6, so fields 0 to 5, the title prefix to the department, get a placeholder; 6
        // to 12 get a label in the form layout below.
        if (index < placeholderFields)
            field->setPlaceholderText(text(info.titleKey));
        const auto which = Field(index);
        // Only the user's typing marks a field; filling the form never does.
        connect(field, &QLineEdit::textEdited, this,
                [this, which] { m_didChangeFlags |= 1u << which; });
        // Qt emits editingFinished on Return and again when the focus leaves, even if nothing was
        // typed; commitField uses the mark to tell these cases apart.
        connect(field, &QLineEdit::editingFinished, this, [this, which] { commitField(which); });
        m_fields[index] = field;
    }
    m_fields[TitlePrefix]->setMaximumWidth(60);
    m_fields[TitleSuffix]->setMaximumWidth(60);

    auto* names = new QVBoxLayout;
    auto* nameLine = new QHBoxLayout;
    // The two names share the spare width equally, while the title fields keep a stretch of 0 and
    // their maximum of 60.
    for (const Field field : {TitlePrefix, FirstName, LastName, TitleSuffix})
        nameLine->addWidget(m_fields[field], field == FirstName || field == LastName ? 1 : 0);
    names->addLayout(nameLine);
    names->addWidget(m_fields[Company]);
    names->addWidget(m_fields[Department]);
    names->addStretch();
    auto* head = new QHBoxLayout;
    head->addWidget(m_btnImage, 0, Qt::AlignTop);
    head->addLayout(names, 1);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (int index = placeholderFields; index < FieldCount; ++index)
        form->addRow(text(fields()[index].titleKey), m_fields[index]);

    m_btnDone = new QPushButton(text(u"Done"_s));
    m_btnDone->setObjectName(u"btnDone"_s);
    connect(m_btnDone, &QPushButton::clicked, this, &ParticipantCardTabView::onBtnDoneClicked);
    auto* column = new QVBoxLayout(page);
    column->addLayout(head);
    column->addLayout(form);
    column->addStretch();
    column->addWidget(m_btnDone, 0, Qt::AlignRight);
    return page;
}

void ParticipantCardTabView::setParticipant(std::shared_ptr<VLParticipant> participant)
{
    m_participant = std::move(participant);
}

void ParticipantCardTabView::showMessage(const QString& message)
{
    m_lblMessage->setText(message);
    setCurrentIndex(MessageTab);
}

void ParticipantCardTabView::initProps()
{
    // Passed on even when null, so that the display does not hold on to the former participant
    // behind the message.
    m_displayView->setParticipant(m_participant);
    if (!m_participant) {
        showMessage(text(u"NoSelection"_s));
        return;
    }
    setCurrentIndex(DisplayTab);
}

void ParticipantCardTabView::initEditProps()
{
    // Runs before the null check, so that without a participant the fields are emptied and the
    // marks cleared as well.
    fillEditForm();
    if (!m_participant) {
        showMessage(text(u"NoSelection"_s));
        return;
    }
    setCurrentIndex(EditTab);
    m_fields[FirstName]->setFocus(Qt::OtherFocusReason);
}

void ParticipantCardTabView::initMultipleSelection()
{
    showMessage(text(u"MultipleSelection"_s));
}

void ParticipantCardTabView::fillEditForm()
{
    QImage picture;
    if (m_participant) {
        // A participant without a picture gets one made from the names and company. It is only
        // shown on the button and not stored in the participant.
        picture = m_participant->image().isNull()
                      ? kx::makeDefaultImage(m_participant->firstName(), m_participant->lastName(),
                                             m_participant->company())
                      : m_participant->image();
    }
    m_btnImage->setImage(picture);
    for (int index = 0; index < FieldCount; ++index) {
        m_fields[index]->setText(
            m_participant ? m_participant->valueForKey(fields()[index].key).toString() : QString());
    }
    // Each field now holds the participant's own value, so none counts as typed into.
    m_didChangeFlags = 0;
}

void ParticipantCardTabView::participantDidChange(const std::shared_ptr<VLParticipant>& changed)
{
    // A null argument does not name a participant and counts as a change to the one shown; a
    // change to another participant is ignored.
    if (!m_participant || (changed && changed != m_participant))
        return;
    // The focus stays in the field the person is in, which the change may have come from.
    if (currentIndex() == EditTab)
        fillEditForm();
    else if (currentIndex() == DisplayTab)
        initProps();
}

void ParticipantCardTabView::onBtnEditClicked()
{
    if (m_participant)
        initEditProps();
}

void ParticipantCardTabView::onBtnDoneClicked()
{
    if (!m_participant)
        return;
    // Read before the focus moves to Done, which is itself inside the card and would make the
    // answer true every time. With no focus widget at all the answer is false.
    const bool hadKeyboard = isAncestorOf(QApplication::focusWidget());
    // The field being typed in stores its text as it loses the keyboard.
    m_btnDone->setFocus(Qt::OtherFocusReason);
    // Must follow the focus change: losing the focus makes the field emit editingFinished,
    // commitField stores the text, and only then does the display read the participant.
    initProps();
    // Return opens the form again.
    if (hadKeyboard)
        m_btnEdit->setFocus(Qt::OtherFocusReason);
}

void ParticipantCardTabView::keyPressEvent(QKeyEvent* event)
{
    // Escape ends the form like Done, so typed text is stored and not thrown away. On the other
    // pages the key goes on to the base class.
    if (event->key() == Qt::Key_Escape && currentIndex() == EditTab) {
        onBtnDoneClicked();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

void ParticipantCardTabView::commitField(Field field)
{
    // One bit for each field: Email is 7, so its mark is 128.
    const unsigned mark = 1u << field;
    if (!(m_didChangeFlags & mark) || !m_participant)
        return;
    // Cleared before the document is changed, so that a second editingFinished, such as the focus
    // loss after Return, finds no mark and adds no further undo step.
    m_didChangeFlags &= ~mark;
    const FieldInfo& info = fields()[field];
    const QString value = m_fields[field]->text();
    // Text typed and then put back, such as Ann to Anna to Ann, equals the stored value and makes
    // no undo step.
    if (value == m_participant->valueForKey(info.key).toString())
        return;
    m_document.changeParticipantValueForKey(m_participant, value, info.key);
    m_document.undoManager().setActionName(text(info.undoNameKey));
}

// The picture

void ParticipantCardTabView::onBtnImageEditClicked()
{
    // The chooser starts from the participant's own image, which may be null, and not from the
    // made-up one the button may be showing.
    if (m_participant && !m_pictureTaker)
        showPictureTakerWithImage(m_participant->image());
}

void ParticipantCardTabView::imageEditButtonUserDidDragImage(RWImageEditButton*,
                                                             const QImage& image)
{
    // While a chooser is open, a dropped image replaces its input, so there is one chooser at a
    // time.
    if (m_pictureTaker)
        m_pictureTaker->setInputImage(image);
    else if (m_participant)
        showPictureTakerWithImage(image);
}

void ParticipantCardTabView::showPictureTakerWithImage(const QImage& image)
{
    if (m_pictureTaker)
        return;
    m_pictureTaker = new PictureChooser(window());
    // The dialog deletes itself on closing, so m_pictureTaker is a QPointer and does not own it.
    m_pictureTaker->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_pictureTaker, &QDialog::finished, this, &ParticipantCardTabView::pictureTakerDidEnd);
    m_pictureTaker->openWithImage(image);
}

void ParticipantCardTabView::pictureTakerDidEnd(int result)
{
    // The image is taken while the dialog still exists. The pointer is then cleared by hand, as
    // the deletion comes later and a leftover pointer would keep a new chooser from opening.
    const QImage picture = m_pictureTaker ? m_pictureTaker->outputImage() : QImage();
    m_pictureTaker = nullptr;
    // OK on the picture as it was, as Return at once gives, changes nothing.
    if (result != QDialog::Accepted || !m_participant || picture == m_participant->image())
        return;
    m_btnImage->setImage(picture);
    // A null picture is stored as an empty QVariant, which stands for no image, and not as a
    // QVariant holding a null QImage.
    m_document.changeParticipantValueForKey(
        m_participant, picture.isNull() ? QVariant() : QVariant(picture), u"image"_s);
    m_document.undoManager().setActionName(text(u"UndoParticipantPicture"_s));
}
