#pragma once

#include "app/workspacefactory.h"

// The application's four workspaces for a document, in tab order; main installs this as the
// workspace factory.
WorkspaceFactory::Workspaces makeApplicationWorkspaces(VLDocument& document);
