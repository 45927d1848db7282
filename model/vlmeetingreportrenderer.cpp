/*
 * Keeps the installed renderer in one function-local static, which setShared() replaces through
 * the returned reference; passing null uninstalls it.
 */
#include "model/vlmeetingreportrenderer.h"

namespace {

VLMeetingReportRenderer*& installedRenderer()
{
    static VLMeetingReportRenderer* renderer = nullptr;
    return renderer;
}

} // namespace

VLMeetingReportRenderer* VLMeetingReportRenderer::shared()
{
    return installedRenderer();
}

void VLMeetingReportRenderer::setShared(VLMeetingReportRenderer* renderer)
{
    installedRenderer() = renderer;
}
