#pragma once

#include "document/vlproject.h"
#include "model/vlmeeting.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/plan/vlplancontroller.h"

#include <memory>

// The sample project's Plan workspace, shown.
class PlanWorkspaceTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(1);
    }

    VLPlanController& plan() const { return window.workspace<VLPlanController>(); }

    // The project's record of the name, whatever its state; null when there is none.
    std::shared_ptr<VLMeeting> recordNamed(const QString& name) const
    {
        for (const auto& [uid, record] : window.project().meetings()) {
            if (record->name() == name)
                return record;
        }
        return nullptr;
    }
};
