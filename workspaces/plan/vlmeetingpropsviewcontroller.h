#pragma once

#include "workspaces/plan/plansection.h"

class MeetingPropsFields;
class QLabel;
class VLMeeting;

// The properties section of the Plan workspace ("PlanProps"): name, meeting type, start,
// finish and location of the current meeting or template, and its state as text and image.
// The section grows with the location's lines.
class VLMeetingPropsViewController : public PlanSection
{
    Q_OBJECT

public:
    static const QString stringsTable;

    explicit VLMeetingPropsViewController(VLDocument& document, QObject* parent = nullptr);
    ~VLMeetingPropsViewController() override;

    MeetingPropsFields& fields() const { return *m_fields; }
    QLabel& stateTextLabel() const { return *m_stateText; }
    QLabel& stateImageView() const { return *m_stateImage; }

    // The name field of a record just made takes the focus, its name selected so that typing
    // replaces it.
    void focusNewName();
    // The meeting types again.
    void reloadData() override;
    void viewDidAppear() override;
    // Shows the current record's values again.
    void initProps();

    // "Template" or "Planned", replaced by the invitation and minutes words with their dates
    // where the record has them.
    static QString stateText(const VLMeeting& meeting, const VLDocument& document);

protected:
    void currentMeetingDidChange() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateContentHeight();

    MeetingPropsFields* m_fields;
    QWidget* m_content;
    QLabel* m_stateText;
    QLabel* m_stateImage;
};
