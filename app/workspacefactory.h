#pragma once

#include "app/vlviewcontroller.h"

#include <array>
#include <functional>
#include <memory>

class VLDocument;

// Makes the four workspaces of each document window. main installs the application's own;
// tests install fakes. Without an installed factory a window gets four base workspaces, which
// show nothing.
class WorkspaceFactory
{
public:
    // In tab order: Initiate, Plan, Perform, Archive.
    using Workspaces = std::array<std::unique_ptr<VLViewController>, 4>;
    using Function = std::function<Workspaces(VLDocument&)>;

    static void install(Function factory);
    static Workspaces makeWorkspaces(VLDocument& document);
};
