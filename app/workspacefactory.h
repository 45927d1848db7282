#pragma once

#include "app/vlviewcontroller.h"

#include <array>
#include <functional>
#include <memory>

class VLDocument;

// Makes the four workspaces of each document window, each when the window first needs it.
// main installs the application's own; tests install fakes. Without an installed factory a
// window gets base workspaces, which show nothing.
class WorkspaceFactory
{
public:
    // In tab order: Initiate, Plan, Perform, Archive.
    using Workspaces = std::array<std::unique_ptr<VLViewController>, 4>;
    // The workspace of the tab index.
    using Function = std::function<std::unique_ptr<VLViewController>(VLDocument&, int)>;

    static void install(Function factory);
    static std::unique_ptr<VLViewController> makeWorkspace(VLDocument& document, int index);
};
