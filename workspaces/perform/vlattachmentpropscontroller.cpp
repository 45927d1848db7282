/*
 * Shows one attachment's file data in a popover and writes the two editable properties back
 * through the document. setAttachmentItem() fills the widgets; the check box's click and the end
 * of editing in the description field lead to handlers that compare the widget with the attachment
 * and call change() only on a difference. The attachment is held weakly, so each handler locks it
 * first and does nothing once it is gone. m_notesEdited tells a description typed by the user from
 * one merely shown.
 */
#include "workspaces/perform/vlattachmentpropscontroller.h"

#include "controls/plaintext.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

const QString VLAttachmentPropsController::doneItemIdentifier =
    u"falkenrod.velmora.attachmentprops.done"_s;

namespace {

const QString attachmentStrings = u"VLMeetingAttachmentsViewStrings"_s;

QString text(const QString& key)
{
    return Strings::text(attachmentStrings, key);
}

using plaintext::plainLabel;

} // namespace

VLAttachmentPropsController* VLAttachmentPropsController::showForDocument(
    VLDocument& document, const std::shared_ptr<VLAttachmentItem>& attachmentItem, QWidget* view,
    unsigned preferredEdge)
{
    // The setter is passed along as a member pointer, so the shared popover code can hand over the
    // attachment without knowing its type.
    return showForRecord(document, attachmentItem, &VLAttachmentPropsController::setAttachmentItem,
                         view, preferredEdge);
}

VLAttachmentPropsController::VLAttachmentPropsController()
    : SharedPopoverController(doneItemIdentifier,
                              Strings::text(u"LocalizeableStrings"_s, u"Done"_s))
    , m_fileIcon(new QLabel)
    , m_edtName(plainLabel(u"edtName"_s))
    , m_lblTypeData(new ValueLabel(u"lblTypeData"_s))
    , m_lblSizeData(new ValueLabel(u"lblSizeData"_s))
    , m_lblChangedData(new ValueLabel(u"lblChangedData"_s))
    , m_cbIncludeInMails(new QCheckBox(text(u"PropertiesIncludeInMails"_s)))
    , m_edtNotes(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setMinimumWidth(300);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    m_fileIcon->setObjectName(u"fileIcon"_s);
    m_fileIcon->setFixedSize(32, 32);
    m_fileIcon->setAlignment(Qt::AlignCenter);
    QFont bold = m_edtName->font();
    bold.setBold(true);
    m_edtName->setFont(bold);
    m_edtName->setWordWrap(true);
    grid->addWidget(m_fileIcon, 0, 0, Qt::AlignTop);
    grid->addWidget(m_edtName, 0, 1, 1, 2);
    const QString labels[] = {u"PropertiesLabelType"_s, u"PropertiesLabelSize"_s,
                              u"PropertiesLabelModified"_s};
    const QString names[] = {u"lblType"_s, u"lblSize"_s, u"lblChanged"_s};
    ValueLabel* values[] = {m_lblTypeData, m_lblSizeData, m_lblChangedData};
    // The three arrays run in parallel, and grid row 0 holds icon and name, so the type pair lands
    // in grid row 1 and the date pair in row 3.
    for (int row = 0; row < 3; ++row) {
        QLabel* label = plainLabel(names[row], text(labels[row]));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row + 1, 1);
        grid->addWidget(values[row], row + 1, 2);
        values[row]->setNameLabel(label);
    }
    m_cbIncludeInMails->setObjectName(u"cbIncludeInMails"_s);
    m_edtNotes->setObjectName(u"edtNotes"_s);
    m_edtNotes->setPlaceholderText(text(u"PropertiesLabelDescription"_s));
    m_edtNotes->setAccessibleName(text(u"PropertiesLabelDescription"_s));
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMaxSize({0, 400});
    grid->addWidget(m_edtNotes, 4, 0, 1, 3);
    grid->addWidget(m_cbIncludeInMails, 5, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    setFieldsView(fields, text(u"EditAttachment"_s));

    // clicked comes from the user only, not from setChecked(), so filling the popover does not
    // write the value back.
    connect(m_cbIncludeInMails, &QCheckBox::clicked, this,
            &VLAttachmentPropsController::onIncludeInMailsDidChange);
    // Typing only raises the flag; the text reaches the attachment when editing finishes or
    // another attachment is set.
    connect(m_edtNotes, &MeetingLocationField::textEdited, this, [this] { m_notesEdited = true; });
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLAttachmentPropsController::onNotesDidChange);
}

void VLAttachmentPropsController::setAttachmentItem(
    const std::shared_ptr<VLAttachmentItem>& attachmentItem)
{
    // A description typed for the attachment shown so far is kept before the next one shows.
    if (attachmentItem != this->attachmentItem())
        onNotesDidChange();
    // Assigned only after the commit above, because onNotesDidChange() writes to whatever
    // attachmentItem() returns.
    m_attachmentItem = attachmentItem;
    const auto item = attachmentItem;
    // Without an attachment the widgets keep their last contents, and the handlers return early.
    if (!item)
        return;
    const QImage icon = item->fileIcon();
    m_fileIcon->setPixmap(icon.isNull()
                              ? QPixmap()
                              : QPixmap::fromImage(icon.scaled(32, 32, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
    m_edtName->setText(item->title());
    m_lblTypeData->setText(item->fileType());
    m_lblSizeData->setText(item->fileSizeString());
    // The date is formatted by the document, so without one the label stays empty.
    m_lblChangedData->setText(
        document() ? document()->stringFromDate(item->fileLastChange(),
                                                VLDocumentServices::DateFormatter::LongDate)
                   : QString());
    m_cbIncludeInMails->setChecked(item->includeInEmails());
    m_edtNotes->setObjectValue(item->notes());
    // The field now matches the stored description, so nothing waits to be written.
    m_notesEdited = false;
}

void VLAttachmentPropsController::onIncludeInMailsDidChange()
{
    const auto item = attachmentItem();
    const bool include = m_cbIncludeInMails->isChecked();
    // An unchanged value must not leave an undo step behind.
    if (!item || include == item->includeInEmails())
        return;
    change(include, u"includeInEmails"_s, u"UndoChangeAttachmentIncludeInAttachments"_s);
}

void VLAttachmentPropsController::onNotesDidChange()
{
    const auto item = attachmentItem();
    if (!item || !m_notesEdited)
        return;
    // Lowered before the change, so a further commit without new typing in between ends at the
    // check above.
    m_notesEdited = false;
    const QString notes = m_edtNotes->toPlainText();
    // A null and an empty QString compare equal, so nullness is compared separately and a step
    // from one to the other still counts as a change.
    if (notes != item->notes() || notes.isNull() != item->notes().isNull())
        change(notes, u"notes"_s, u"UndoChangeAttachmentDescription"_s);
}

void VLAttachmentPropsController::change(const QVariant& value, const QString& key,
                                         const QString& undoNameKey)
{
    const auto item = attachmentItem();
    if (!item || !document())
        return;
    // The parent's type picks the operation; a parent that is not a meeting, or is null, takes the
    // entry's.
    if (dynamic_cast<VLMeeting*>(item->parent()))
        document()->changeMeetingAttachmentValueForKey(item, value, key);
    else
        document()->changeEntryAttachmentValueForKey(item, value, key);
    // Set after the change, so that the name goes to the step just made.
    document()->undoManager().setActionName(text(undoNameKey));
}
