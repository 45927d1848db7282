#pragma once

#include <memory>

class VLDocument;
class VLMeetingEntry;

namespace vlentrychangelog {

// Empties the entry's change log for good: outside undo and without a notification, but the
// entry and the document count as changed, so that the emptied log is saved. Every place that
// clears a log clears it through this.
void clearChangeLog(VLDocument& document, const std::shared_ptr<VLMeetingEntry>& entry);

} // namespace vlentrychangelog
