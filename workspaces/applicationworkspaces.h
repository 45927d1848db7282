#pragma once

#include "app/workspacefactory.h"

// The application's workspace of the tab index for a document (Initiate, Plan, Perform,
// Archive); main installs this as the workspace factory.
std::unique_ptr<VLViewController> makeApplicationWorkspace(VLDocument& document, int index);
