/*
 * Builds and runs the popover that edits one attachment of a meeting. loadRecord fills the widgets
 * from the record, or locks them when there is none. Typing marks a text field as edited, and the
 * end of the edit commits it if the text differs from what is stored; the check box commits on a
 * click. The handlers store through change, which writes to the document and then names the undo
 * step. Opening and saving the file are passed on to the section.
 */
#include "workspaces/plan/vlmeetingattachmentpropscontroller.h"

#include "controls/menubutton.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlprojectservices.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingAttachmentPropsController::doneItemIdentifier =
    u"falkenrod.velmora.meetingattachment.done"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingAttachmentsViewController::stringsTable, key);
}

QLabel* plainLabel(const QString& title = {})
{
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Adding the widgets to the grid, which is installed on fields, gives them their parent. The menu
// is created with the button as its parent, so m_btnActions has to stay declared before
// m_actionsMenu in the class.
VLMeetingAttachmentPropsController::VLMeetingAttachmentPropsController()
    : PlanRowEditorPopover(doneItemIdentifier)
    , m_fileIcon(new QLabel)
    , m_lblTypeData(new ValueLabel)
    , m_lblSizeData(new ValueLabel)
    , m_lblChangedData(new ValueLabel)
    , m_edtName(new QLineEdit)
    , m_edtNotes(new MeetingLocationField(true))
    , m_cbIncludeInMails(new QCheckBox(text(u"PropertiesIncludeInMails"_s)))
    , m_btnActions(new MenuButton)
    , m_actionsMenu(new QMenu(m_btnActions))
{
    auto* fields = new QWidget;
    fields->setMinimumWidth(320);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fileIcon->setFixedSize(32, 32);
    m_fileIcon->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_fileIcon, 0, 0, 3, 1, Qt::AlignTop);
    const QString labels[] = {u"PropertiesLabelType"_s, u"PropertiesLabelSize"_s,
                              u"PropertiesLabelModified"_s};
    ValueLabel* values[] = {m_lblTypeData, m_lblSizeData, m_lblChangedData};
    // The two arrays run in parallel: index 1 pairs the size caption with m_lblSizeData, both in
    // row 1. A new pair needs an entry in each array, a higher loop limit and lower rows for the
    // fields that follow.
    for (int row = 0; row < 3; ++row) {
        QLabel* label = plainLabel(text(labels[row]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 1);
        grid->addWidget(values[row], row, 2);
        values[row]->setNameLabel(label);
    }
    m_edtName->setPlaceholderText(text(u"PropertiesName"_s));
    m_edtName->setAccessibleName(text(u"PropertiesName"_s));
    m_edtNotes->setPlaceholderText(text(u"PropertiesLabelDescription"_s));
    m_edtNotes->setAccessibleName(text(u"PropertiesLabelDescription"_s));
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMaxSize({0, 400});
    m_btnActions->setText(u"\u2026"_s);
    m_btnActions->setToolTip(text(u"OptionsButtonTooltip"_s));
    m_btnActions->setAccessibleName(text(u"OptionsButtonTooltip"_s));
    m_btnActions->setMenu(m_actionsMenu);
    m_btnActions->setPopupMode(QToolButton::InstantPopup);
    m_actionsMenu->addAction(text(u"OpenFile"_s), this,
                             &VLMeetingAttachmentPropsController::onOpenFile);
    m_actionsMenu->addAction(text(u"SaveFile"_s), this,
                             &VLMeetingAttachmentPropsController::onSaveFile);
    grid->addWidget(m_edtName, 3, 0, 1, 3);
    grid->addWidget(m_edtNotes, 4, 0, 1, 3);
    grid->addWidget(m_cbIncludeInMails, 5, 0, 1, 2);
    grid->addWidget(m_btnActions, 5, 2, Qt::AlignRight);
    grid->setColumnStretch(2, 1);
    setFieldsView(fields, text(u"EditAttachment"_s));

    // QLineEdit emits textEdited for typing but not for setText, so filling in the name in
    // loadRecord leaves it unmarked.
    connect(m_edtName, &QLineEdit::textEdited, this, [this] { noteFieldEdited(NameField); });
    connect(m_edtNotes, &MeetingLocationField::textEdited, this,
            [this] { noteFieldEdited(NotesField); });
    // editingFinished comes on Return and also when the field loses focus, so one edit can
    // announce its end more than once; the edited mark lets only the first through.
    connect(m_edtName, &QLineEdit::editingFinished, this,
            &VLMeetingAttachmentPropsController::onNameDidChange);
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLMeetingAttachmentPropsController::onNotesDidChange);
    // clicked follows the user's click and not setChecked, so loading a record does not store
    // anything.
    connect(m_cbIncludeInMails, &QCheckBox::clicked, this,
            &VLMeetingAttachmentPropsController::onIncludeInMailsDidChange);
}

VLMeetingAttachmentPropsController::~VLMeetingAttachmentPropsController() = default;

std::shared_ptr<VLAttachmentItem> VLMeetingAttachmentPropsController::attachmentItem() const
{
    // The cast is not checked at run time: it holds as long as the popover's records are
    // attachments. No record gives a null pointer, which the callers test for.
    return std::static_pointer_cast<VLAttachmentItem>(record());
}

VLMeetingAttachmentsViewController* VLMeetingAttachmentPropsController::section() const
{
    return qobject_cast<VLMeetingAttachmentsViewController*>(controller());
}

QWidget* VLMeetingAttachmentPropsController::firstField() const
{
    return m_edtName;
}

void VLMeetingAttachmentPropsController::loadRecord()
{
    const auto item = attachmentItem();
    m_edtName->setReadOnly(!item);
    m_edtNotes->setReadOnly(!item);
    m_cbIncludeInMails->setEnabled(item != nullptr);
    // Without an item the fields are only locked; what they showed before stays in them.
    if (!item)
        return;
    // The icon is scaled to fit 32 by 32 with its proportions kept, so one of 64 by 32 becomes 32
    // by 16. A null image sets an empty pixmap, which clears the icon shown before.
    const QImage icon = item->fileIcon();
    m_fileIcon->setPixmap(icon.isNull()
                              ? QPixmap()
                              : QPixmap::fromImage(icon.scaled(32, 32, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
    m_lblTypeData->setText(item->fileType().isEmpty() ? text(u"UnkownFileType"_s)
                                                      : item->fileType());
    m_lblSizeData->setText(item->fileSizeString());
    VLDocumentServices* document = item->project() ? item->project()->document() : nullptr;
    m_lblChangedData->setText(
        document ? document->stringFromDate(item->fileLastChange(),
                                            VLDocumentServices::DateFormatter::LongDate)
                 : QString());
    m_edtName->setText(item->title());
    m_edtNotes->setObjectValue(item->notes());
    m_cbIncludeInMails->setChecked(item->includeInEmails());
}

void VLMeetingAttachmentPropsController::onNameDidChange()
{
    const auto item = attachmentItem();
    if (isInInit() || !item || !fieldWasEdited(NameField))
        return;
    // The mark is cleared before the change is stored, so a second end of the same edit stops at
    // the check above. Draft changed to Plan and back to Draft clears the mark too, but makes no
    // undo step.
    clearFieldEdited(NameField);
    if (m_edtName->text() != item->title())
        change(m_edtName->text(), u"title"_s, u"UndoChangeAttachmentTitle"_s);
}

void VLMeetingAttachmentPropsController::onNotesDidChange()
{
    const auto item = attachmentItem();
    if (isInInit() || !item || !fieldWasEdited(NotesField))
        return;
    clearFieldEdited(NotesField);
    if (m_edtNotes->toPlainText() != item->notes())
        change(m_edtNotes->toPlainText(), u"notes"_s, u"UndoChangeAttachmentDescription"_s);
}

void VLMeetingAttachmentPropsController::onIncludeInMailsDidChange()
{
    const auto item = attachmentItem();
    const bool include = m_cbIncludeInMails->isChecked();
    // The box needs no edited mark: a click is complete at once, and comparing with the stored
    // value drops one that changes nothing.
    if (isInInit() || !item || include == item->includeInEmails())
        return;
    change(include, u"includeInEmails"_s, u"UndoChangeAttachmentIncludeInAttachments"_s);
}

void VLMeetingAttachmentPropsController::onOpenFile()
{
    if (const auto item = attachmentItem(); item && section())
        section()->openAttachments({item});
}

void VLMeetingAttachmentPropsController::onSaveFile()
{
    if (const auto item = attachmentItem(); item && section())
        section()->saveFileOfAttachment(item);
}

void VLMeetingAttachmentPropsController::change(const QVariant& value, const QString& key,
                                                const QString& undoNameKey)
{
    const auto item = attachmentItem();
    if (!item || !controller())
        return;
    // The action name is set after the value, in the same call, so the name belongs to the change
    // just made.
    VLDocument& document = *controller()->document();
    document.changeMeetingAttachmentValueForKey(item, value, key);
    document.undoManager().setActionName(text(undoNameKey));
}
