#pragma once

#include "controls/rwflippedview.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"

#include <QPointer>

// The drop area of the participants section: it takes participants and distribution groups
// dragged from the participants picker, as a copy. The drag's data only says what kind of
// record comes; the records themselves are the document's dragged items, which must not be
// empty. The section adds them.
class VLMeetingParticipantsContainerView : public RWFlippedView
{
    Q_OBJECT

public:
    explicit VLMeetingParticipantsContainerView(QWidget* parent = nullptr);

    VLMeetingParticipantsViewController* controller() const { return m_controller; }
    void setController(VLMeetingParticipantsViewController* controller)
    {
        m_controller = controller;
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(const QDropEvent& event) const;

    QPointer<VLMeetingParticipantsViewController> m_controller;
};
