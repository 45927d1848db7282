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
    installedFactory() = std::move(factory);
}

WorkspaceFactory::Workspaces WorkspaceFactory::makeWorkspaces(VLDocument& document)
{
    if (installedFactory())
        return installedFactory()(document);
    Workspaces workspaces;
    for (auto& workspace : workspaces)
        workspace = std::make_unique<VLViewController>(document);
    return workspaces;
}
