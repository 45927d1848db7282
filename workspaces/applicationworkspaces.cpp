#include "workspaces/applicationworkspaces.h"

#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

WorkspaceFactory::Workspaces makeApplicationWorkspaces(VLDocument& document)
{
    return {std::make_unique<VLPrefsController>(document),
            std::make_unique<VLPlanController>(document),
            std::make_unique<VLPerformController>(document),
            std::make_unique<VLArchiveController>(document)};
}
