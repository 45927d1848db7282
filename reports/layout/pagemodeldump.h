#pragma once

class KXPrintView;
class QString;

// The laid-out pages of a view as text: a line for each page with its content rect, then a
// line for each part on it with its kind, frame and the text it shows, line breaks as "\n".
// For tests and diagnostics.
QString pageModelDump(const KXPrintView& view);
