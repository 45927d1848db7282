#pragma once

#include <functional>

class KXError;

// Shows a failure that no caller receives (a calendar event that could not be saved, for
// example) to the user. The application installs its alert at start-up; until then, and in
// processes without one, the error is logged.
namespace kx {

void presentError(const KXError& error);
// An empty function restores the logging.
void setErrorPresenter(std::function<void(const KXError&)> presenter);

} // namespace kx
