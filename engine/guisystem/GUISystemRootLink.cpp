/*
 * Looks the engine root up afresh in each query instead of keeping a pointer, so the link holds no
 * state and can be asked before a root exists or after it has gone, when it answers false or zero.
 */
#include "engine/guisystem/GUISystemRootLink.h"

#include "engine/root/Root.h"

namespace ZEPH
{
const GUISystemRootLink& GUISystemRootLink::instance()
{
    // Built on the first call, so it doesn't depend on the order of start-up.
    static const GUISystemRootLink link;
    return link;
}

bool GUISystemRootLink::isFixedAspect() const
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isFixedAspect();
}

std::uint32_t GUISystemRootLink::getRealHeight() const
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getRealHeight() : 0;
}

bool GUISystemRootLink::getEnableUIRenderStageBlend() const
{
    const Root* root = Root::Instance();
    return root != nullptr && root->getRenderSettings().switches().enableUIRenderStageBlend;
}

std::uint32_t GUISystemRootLink::getFrameTime() const
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0;
}
}
