/*
 * Makes a new view controller for the document on each call; the caller owns it.
 */
#include "workspaces/applicationworkspaces.h"

#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

std::unique_ptr<VLViewController> makeApplicationWorkspace(VLDocument& document, int index)
{
    switch (index) {
    case 0:
        return std::make_unique<VLPrefsController>(document);
    case 1:
        return std::make_unique<VLPlanController>(document);
    case 2:
        return std::make_unique<VLPerformController>(document);
    // Every index outside 0 to 2, negative ones included, ends here, so there is no null result.
    default:
        return std::make_unique<VLArchiveController>(document);
    }
}
