#pragma once

#include "app/vlviewcontroller.h"
#include "kit/notificationcenter.h"

#include <memory>
#include <vector>

class PlanSection;
class QLabel;
class QScrollArea;
class QSplitter;
class RWDeleteKeyEnabledTableView;
class RWHorizontalSplitViewController;
class VLMeeting;
class VLMeetingAgendaViewController;
class VLMeetingAttachmentsViewController;
class VLMeetingObjectivesViewController;
class VLMeetingParticipantsViewController;
class VLMeetingPropsViewController;
class VLStackView;

// The Plan workspace: the project's active meetings above its meeting templates in the left
// pane, and the sections of the one current meeting or template in the content pane. The lists
// follow the document's changes; the sections get the current record and the appearance hooks.
class VLPlanController : public VLViewController
{
    Q_OBJECT

public:
    static const QString stringsTable;

    explicit VLPlanController(VLDocument& document);
    ~VLPlanController() override;

    // Both lists again from the project.
    void reloadData() override;
    void reloadMeetings();
    void reloadTemplates();

    const std::shared_ptr<VLMeeting>& currentMeeting() const { return m_currentMeeting; }
    const std::shared_ptr<VLMeeting>& currentTemplate() const { return m_currentTemplate; }
    // The sections show the record (a template as a meeting); without one the status label
    // says why nothing shows.
    void setCurrentMeeting(std::shared_ptr<VLMeeting> meeting);
    void setCurrentTemplate(std::shared_ptr<VLMeeting> meeting);

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    RWDeleteKeyEnabledTableView& meetingsTable() const { return *m_meetingsTable; }
    RWDeleteKeyEnabledTableView& templatesTable() const { return *m_templatesTable; }
    QLabel& projectNameLabel() const { return *m_lblProjectName; }
    QLabel& statusLabel() const { return *m_statusLabel; }
    QScrollArea& scrollView() const { return *m_scrollView; }
    VLMeetingPropsViewController& propsController() const { return *m_propsController; }
    VLMeetingParticipantsViewController& participantsController() const
    {
        return *m_participantsController;
    }
    VLMeetingObjectivesViewController& objectivesController() const
    {
        return *m_objectivesController;
    }
    VLMeetingAgendaViewController& agendaController() const { return *m_agendaController; }
    VLMeetingAttachmentsViewController& attachmentsController() const
    {
        return *m_attachmentsController;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct List;

    void buildView();
    QWidget* buildList(List& list, const QString& titleKey);
    void filter(List& list);
    void sortInPlace(List& list);
    void selectionDidChange(List& list);
    void tableClicked(List& list);
    void setCurrentRecord(List& list, std::shared_ptr<VLMeeting> record);
    void showCurrentRecord(const List& list, const std::shared_ptr<VLMeeting>& current);
    void meetingPropsDidChange(const Notification& notification);

    QScrollArea* m_scrollView = nullptr;
    VLStackView* m_stackView = nullptr;
    RWHorizontalSplitViewController* m_splitViewController = nullptr;
    QSplitter* m_spTables = nullptr;
    RWDeleteKeyEnabledTableView* m_meetingsTable = nullptr;
    RWDeleteKeyEnabledTableView* m_templatesTable = nullptr;
    QLabel* m_lblProjectName = nullptr;
    QLabel* m_statusLabel = nullptr;
    VLMeetingPropsViewController* m_propsController;
    VLMeetingParticipantsViewController* m_participantsController;
    VLMeetingObjectivesViewController* m_objectivesController;
    VLMeetingAgendaViewController* m_agendaController;
    VLMeetingAttachmentsViewController* m_attachmentsController;
    // The sections in their order from the top.
    std::vector<PlanSection*> m_sections;
    std::unique_ptr<List> m_meetings;
    std::unique_ptr<List> m_templates;
    std::shared_ptr<VLMeeting> m_currentMeeting;
    std::shared_ptr<VLMeeting> m_currentTemplate;
    std::vector<ObserverToken> m_observations;
};
