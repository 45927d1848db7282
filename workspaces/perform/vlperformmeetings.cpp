// The meetings of the Perform workspace and the project's participants.

#include "workspaces/perform/vlperformcontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "model/vlmeeting.h"
#include "model/vlparticipant.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"

#include <QAbstractButton>
#include <QLabel>
#include <QCollator>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

void VLPerformController::setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting)
{
    if (meeting != m_currentMeeting) {
        m_currentMeeting = meeting;
        if (m_currentMeeting) {
            if (!isLeftSidebarVisible())
                setTitleStripHeight(titleStripHeight);
            fillTitleStrip();
        } else {
            setTitleStripHeight(0);
            m_lbMeetingTitle->clear();
            m_lblMeetingDate->clear();
        }
    }
    updateMinutesCommands();
    m_btnCloseMeeting->setEnabled(m_currentMeeting != nullptr);
}

void VLPerformController::reloadProjectParticipants()
{
    const QString key = VLParticipant::selectorNameForSortOrder(m_sortOrder);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<std::pair<QCollatorSortKey, std::shared_ptr<VLParticipant>>> sorted;
    for (const auto& [uid, participant] : document().project()->participants())
        sorted.append({collator.sortKey(participant->valueForKey(key).toString()), participant});
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& left, const auto& right) {
        return left.first.compare(right.first) < 0;
    });
    m_projectParticipants.clear();
    for (const auto& [name, participant] : std::as_const(sorted))
        m_projectParticipants.append(participant);
    m_inspectorController->updateLookupTables();
}
