/*
 * Lays out a picture and names above three contact rows, each with a label, a value and a context
 * menu, and fills them from a participant. The constructor ends with setParticipant(nullptr), so
 * an empty card takes the same path as a filled one. setParticipant() passes the participant to
 * the contact menus as well as to the labels, which keeps both on the same person. The address's
 * height depends on its text and its width, so fitAddressHeight() runs after a change of either.
 */
#include "workspaces/common/participantcardview.h"

#include "controls/plaintext.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/vlparticipant.h"
#include "workspaces/common/participantcontactmenus.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

// Names and addresses come from the user's records: shown as plain text, a line too long for
// the card ending in "…".
ElidedLabel* recordLabel(const QString& objectName)
{
    auto* label = new ElidedLabel;
    label->setObjectName(objectName);
    return label;
}

} // namespace

// The contact menus are created in the initialiser list because the table of rows below takes the
// addresses of their three menus.
ParticipantCardView::ParticipantCardView(QWidget* parent)
    : QWidget(parent)
    , m_contactMenus(new ParticipantContactMenus(this))
    , m_ivParticipant(new QLabel)
    , m_lblName(recordLabel(u"lblName"_s))
    , m_lblCompanyAndDepartment(recordLabel(u"lblCompanyAndDepartment"_s))
    , m_lblPhoneData(new ValueLabel(u"lblPhoneData"_s))
    , m_lblEmailData(new ValueLabel(u"lblEmailData"_s))
    , m_lblAddressData(new ValueLabel(u"lblAddressData"_s))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_ivParticipant->setObjectName(u"ivParticipant"_s);
    m_ivParticipant->setAccessibleName(text(u"PictureChooserTitle"_s));
    m_ivParticipant->setFixedSize(pictureSize, pictureSize);
    m_ivParticipant->setAlignment(Qt::AlignCenter);
    QFont bold = m_lblName->font();
    bold.setBold(true);
    // Relative to the label's own font: 10 points become 12.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_lblName->setFont(bold);
    plaintext::wrapWithinRoom(*m_lblName);
    plaintext::wrapWithinRoom(*m_lblCompanyAndDepartment);
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->addWidget(m_lblName);
    names->addWidget(m_lblCompanyAndDepartment);
    names->addStretch();
    grid->addWidget(m_ivParticipant, 0, 0);
    grid->addLayout(names, 0, 1);

    // Each contact row is one widget, so its menu opens on a secondary click anywhere in it.
    const struct
    {
        QString name;
        QString titleKey;
        ValueLabel* value;
        QMenu* menu;
    } rows[] = {
        {u"phoneRow"_s, u"LabelPhone"_s, m_lblPhoneData, &m_contactMenus->phoneMenu()},
        {u"emailRow"_s, u"LabelEmail"_s, m_lblEmailData, &m_contactMenus->emailMenu()},
        {u"addressRow"_s, u"LabelAddress"_s, m_lblAddressData, &m_contactMenus->addressMenu()},
    };
    // The row labels line up with the picture, or with the widest label when that is wider.
    for (const auto& row : rows)
        m_labelWidth = std::max(m_labelWidth, QLabel(text(row.titleKey)).sizeHint().width());
    // Grid row 0 holds the picture and the names, so the contact rows take rows 1 to 3, each
    // across both columns.
    int line = 1;
    for (const auto& [name, titleKey, value, menu] : rows) {
        auto* row = new QWidget;
        row->setObjectName(name);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = plaintext::plainLabel(QString(), text(titleKey));
        // Each row has a layout of its own, so nothing but this shared width makes the values
        // start at the same place in all three.
        label->setFixedWidth(m_labelWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setNameLabel(label);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With this policy Qt leaves the context menu to the parent widget, here the row. A label
        // with selectable text would otherwise open a menu of its own.
        value->setContextMenuPolicy(Qt::NoContextMenu);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        rowLayout->addWidget(label, 0, Qt::AlignTop);
        // The stretch gives the value all the width that the label leaves.
        rowLayout->addWidget(value, 1);
        ParticipantContactMenus::attach(*menu, *row);
        grid->addWidget(row, line++, 0, 1, 2);
    }
    // A phone number or an e-mail address stands on one line, an address cut where its domain
    // stays in view; the postal address wraps.
    m_lblEmailData->setCut(ElidedLabel::Cut::KeepingTheDomain);
    plaintext::wrapWithinRoom(*m_lblAddressData);
    // Spare width goes to the column of the names, and the picture's column does not grow.
    grid->setColumnStretch(1, 1);
    setParticipant(nullptr);
}

ParticipantCardView::~ParticipantCardView() = default;

void ParticipantCardView::setParticipant(const std::shared_ptr<VLParticipant>& participant)
{
    // Null is passed on as well, so the menus do not keep the participant shown before.
    m_contactMenus->setParticipant(participant);
    QPixmap picture;
    if (participant) {
        // A participant without a picture gets one made from the names and the company.
        const QImage image =
            participant->image().isNull()
                ? kx::makeDefaultImage(participant->firstName(), participant->lastName(),
                                       participant->company())
                : participant->image();
        // The proportions are kept: an image twice as wide as high fills the width and half the
        // height of the square, and the label's alignment centres it.
        picture = QPixmap::fromImage(
            image.scaled(pictureSize, pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Without a participant the pixmap is null, which clears the picture shown before.
    m_ivParticipant->setPixmap(picture);
    m_lblName->setText(participant ? participant->displayName() : QString());
    m_lblCompanyAndDepartment->setText(participant ? participant->displayCompany() : QString());
    m_lblPhoneData->setText(participant ? participant->phone() : QString());
    m_lblEmailData->setText(participant ? participant->email() : QString());
    m_lblAddressData->setText(participant ? participant->displayAddress() : QString());
    // A new address can need more or fewer lines while the card keeps its size, so waiting for
    // resizeEvent() would not be enough.
    fitAddressHeight();
}

void ParticipantCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A narrower card can break the address into more lines. The height set here may resize the
    // card again, but at an unchanged width the same height results and nothing more changes.
    fitAddressHeight();
}

// The height the address's lines need at the value's present width, at least one line.
void ParticipantCardView::fitAddressHeight()
{
    // A height can only be worked out for a real width, so the label's preferred width stands in
    // while its width is 0.
    const int width = m_lblAddressData->width() > 0 ? m_lblAddressData->width()
                                                    : m_lblAddressData->sizeHint().width();
    // An empty address counts as 0, which the maximum below raises to minimumAddressHeight, so the
    // row keeps its place in an empty card.
    const int needed =
        m_lblAddressData->text().isEmpty() ? 0 : m_lblAddressData->heightForWidth(width);
    // Fixed, so that the layout can neither squeeze the wrapped lines nor stretch the row.
    m_lblAddressData->setFixedHeight(std::max(minimumAddressHeight, needed));
}
