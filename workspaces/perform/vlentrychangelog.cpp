#include "workspaces/perform/vlentrychangelog.h"

#include "document/vldocument.h"
#include "model/vlmeetingentry.h"

namespace vlentrychangelog {

void clearChangeLog(VLDocument& document, const std::shared_ptr<VLMeetingEntry>& entry)
{
    entry->clearChangeLog();
    entry->setChanged(true);
    document.updateChangeCountDone();
}

} // namespace vlentrychangelog
