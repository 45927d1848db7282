#pragma once

#include "workspaces/plan/planroweditorpopover.h"

#include <memory>

class MeetingLocationField;
class QComboBox;
class VLMeetingObjective;

// The editor of one objective, beside its row of the objectives section: its type and its
// title, which grows with its lines (Return breaks the line). The title is its first field,
// though it stands below the type.
class VLMeetingObjectivePropsController : public PlanRowEditorPopover
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    enum Field { TypeField, TitleField };

    VLMeetingObjectivePropsController();
    ~VLMeetingObjectivePropsController() override;

    std::shared_ptr<VLMeetingObjective> objective() const;
    QComboBox& typePopUp() const;
    MeetingLocationField& nameField() const { return *m_edtName; }

protected:
    void loadRecord() override;
    QWidget* firstField() const override;

private:
    void onTypeDidChange();
    void onNameDidChange();
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    QComboBox* m_pbType;
    MeetingLocationField* m_edtName;
};
