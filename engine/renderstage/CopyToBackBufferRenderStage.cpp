/*
 * Ends the frame by copying the scene colour to the back buffer, and does nothing without a target
 * manager or when the scene was already drawn there.
 */
#include "engine/renderstage/CopyToBackBufferRenderStage.h"

#include "engine/rendercore/RenderTargetIds.h"
#include "engine/root/Root.h"

namespace ZEPH
{
void CopyToBackBufferRenderStage::render() { copySceneColour(false); }

void CopyToBackBufferRenderStage::copySceneColour(bool clearFirst)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    if (!copies(targets))
        return;
    const Root* root = Root::Instance();
    // The filtered copy ignores clearFirst; only the plain copy passes it on.
    if (root != nullptr && root->getRenderSettings().switches().enableFilterAdditional)
        targets->updateRenderTargetWithFilter(RTI_LDRSceneColorMap, RTI_DefaultBackBuffer, false, false, false);
    else
        targets->updateRenderTarget(RTI_LDRSceneColorMap, RTI_DefaultBackBuffer, clearFirst, clearFirst, clearFirst);
}
}
