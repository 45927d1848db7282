/*
 * Makes a workspace with the installed function, or a base VLViewController when none is set.
 */
#include "app/workspacefactory.h"

namespace {

WorkspaceFactory::Function& installedFactory()
{
    static WorkspaceFactory::Function factory;
    return factory;
}

} // namespace

void WorkspaceFactory::install(Function factory)
{
    // A later call replaces the earlier function; an empty one brings back the base workspaces.
    installedFactory() = std::move(factory);
}

std::unique_ptr<VLViewController> WorkspaceFactory::makeWorkspace(VLDocument& document,
                                                                 int index)
{
    if (installedFactory())
        return installedFactory()(document, index);
    return std::make_unique<VLViewController>(document);
}
