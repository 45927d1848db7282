/*
 * Shows one objective's type and title in a popover and passes real changes on to the document.
 * loadRecord fills both widgets from the record held by the base class; their signals then lead to
 * onTypeDidChange and onNameDidChange, which drop the call while isInInit() holds, when there is
 * no record, or when the value is unchanged. What remains goes through change, which writes the
 * value by key and then names the undo action. The title also needs the edited mark, which
 * textEdited sets and onNameDidChange clears.
 */
#include "workspaces/plan/vlmeetingobjectivepropscontroller.h"

#include "controls/kxcheckbox.h"
#include "document/vldocument.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vlmeetingobjective.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/plantablesection.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"

#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingObjectivePropsController::doneItemIdentifier =
    u"falkenrod.velmora.meetingobjective.done"_s;

namespace {

QString text(const QString& key)
{
    return Strings::text(VLMeetingObjectivesViewController::stringsTable, key);
}

} // namespace

VLMeetingObjectivePropsController::VLMeetingObjectivePropsController()
    : PlanRowEditorPopover(doneItemIdentifier)
    , m_pbType(new VLPopUpButton)
    , m_edtName(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setMinimumWidth(300);
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    // Tags are the objective's types.
    m_pbType->addItem(QIcon(QPixmap::fromImage(kx::imageNamed(u"VLObjective16Template"_s))),
                      text(u"Objective"_s), VLMeetingObjective::Objective);
    m_pbType->addItem(QIcon(QPixmap::fromImage(kx::imageNamed(u"VLNonObjective16Template"_s))),
                      text(u"NonObjective"_s), VLMeetingObjective::NonObjective);
    m_pbType->setToolTip(text(u"ColumnType"_s));
    m_pbType->setAccessibleName(text(u"ColumnType"_s));
    m_edtName->setPlaceholderText(text(u"ColumnTitle"_s));
    m_edtName->setAccessibleName(text(u"ColumnTitle"_s));
    m_edtName->setMinSize({0, 58});
    m_edtName->setMaxSize({0, 400});
    column->addWidget(m_pbType, 0, Qt::AlignLeft);
    column->addWidget(m_edtName);
    setFieldsView(fields, text(u"EditObjective"_s));
    // Typing only marks the title as edited. The store waits for editingFinished, so a run of
    // keystrokes ends as one change.
    connect(m_edtName, &MeetingLocationField::textEdited, this,
            [this] { noteFieldEdited(TitleField); });
    // QComboBox emits activated for a choice by the user, not when loadRecord sets the index from
    // code, so filling the pop-up does not write back to the document.
    connect(m_pbType, &QComboBox::activated, this,
            &VLMeetingObjectivePropsController::onTypeDidChange);
    connect(m_edtName, &MeetingLocationField::editingFinished, this,
            &VLMeetingObjectivePropsController::onNameDidChange);
}

VLMeetingObjectivePropsController::~VLMeetingObjectivePropsController() = default;

std::shared_ptr<VLMeetingObjective> VLMeetingObjectivePropsController::objective() const
{
    // The cast is unchecked and relies on the record being a VLMeetingObjective. A null record
    // stays null, and callers test for it.
    return std::static_pointer_cast<VLMeetingObjective>(record());
}

QComboBox& VLMeetingObjectivePropsController::typePopUp() const
{
    return *m_pbType;
}

QWidget* VLMeetingObjectivePropsController::firstField() const
{
    return m_edtName;
}

void VLMeetingObjectivePropsController::loadRecord()
{
    const auto item = objective();
    m_pbType->setEnabled(item != nullptr);
    m_edtName->setReadOnly(item == nullptr);
    // Without a record the fields are locked but keep their last contents.
    if (!item)
        return;
    // The lookup goes by the tag stored with each item, so the order of the items is free. A type
    // without an item gives -1, which leaves the pop-up with no choice.
    m_pbType->setCurrentIndex(m_pbType->findData(item->type()));
    m_edtName->setObjectValue(item->title());
}

void VLMeetingObjectivePropsController::onTypeDidChange()
{
    const auto item = objective();
    const int type = m_pbType->currentData().toInt();
    if (isInInit() || !item || type == item->type())
        return;
    change(type, u"type"_s, u"UndoChangeObjectiveType"_s);
}

void VLMeetingObjectivePropsController::onNameDidChange()
{
    const auto item = objective();
    if (isInInit() || !item || !fieldWasEdited(TitleField))
        return;
    // Cleared before the comparison, so a second editingFinished without new typing stops at the
    // check above, even if the text equalled the stored title.
    clearFieldEdited(TitleField);
    const QString title = m_edtName->toPlainText();
    if (title != item->title())
        change(title, u"title"_s, u"UndoChangeObjectiveTitle"_s);
}

void VLMeetingObjectivePropsController::change(const QVariant& value, const QString& key,
                                               const QString& undoNameKey)
{
    const auto item = objective();
    if (!item || !controller())
        return;
    VLDocument& document = *controller()->document();
    document.changeMeetingObjectiveValueForKey(item, value, key);
    document.undoManager().setActionName(text(undoNameKey));
}
