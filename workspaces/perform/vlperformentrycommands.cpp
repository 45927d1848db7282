// Commands of the Perform workspace on its entries.

#include "workspaces/perform/vlperformcontroller.h"

#include "controls/vlentriestable.h"
#include "document/vldocument.h"
#include "kit/kxclock.h"
#include "kit/strings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslistmodel.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString performStrings = u"VLPerformViewStrings"_s;

} // namespace

QString VLPerformController::defaultEntryNameForType(quint64 type)
{
    static const QStringList keys{u"DefaultNewIssueName"_s, u"DefaultNewDecisionName"_s,
                                  u"DefaultNewNoteName"_s, u"DefaultNewRequirementName"_s};
    return type < quint64(keys.size()) ? Strings::text(performStrings, keys[qsizetype(type)])
                                       : QString();
}

void VLPerformController::addMeetingEntryOfType(int type)
{
    type = std::clamp(type, int(VLMeetingEntry::Issue), int(VLMeetingEntry::Requirement));
    VLProject& project = *document().project();
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setUid(project.nextEntryId());
    entry->setProject(&project);
    entry->addChangeLogEntry(u"entryCreated"_s, QVariant());
    if (m_currentMeeting)
        entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(m_currentMeeting.get()));
    entry->setCreated(kx::Clock::now());
    entry->setType(type);
    entry->setTitle(defaultEntryNameForType(quint64(type)));

    m_ignoreNumberOfEntriesDidChange = true;
    document().addMeetingEntry(entry);
    document().undoManager().setActionName(
        Strings::text(performStrings, u"UndoEntryAddition"_s));
    m_ignoreNumberOfEntriesDidChange = false;

    // The new entry stands at the end, not sorted in, until the list is next built.
    const int row = m_entriesModel->appendRow(VLEntriesRow::forEntry(entry));
    showEntriesOrStatus();
    selectEntryRows({row});
    scrollToFirstSelectedEntry();
    if (!isRightSidebarVisible()) {
        setCurrentEntry(entry);
        showEntryProps();
    }
    updateMinutesCommands();
}

void VLPerformController::showEntryProps()
{
    if (!isRightSidebarVisible())
        setIsRightSidebarVisible(true);
}
