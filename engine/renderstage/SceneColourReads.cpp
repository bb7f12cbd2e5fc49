#include "engine/renderstage/SceneColourReads.h"

#include "engine/root/RenderSettings.h"

namespace ZEPH
{
bool readsSceneColour(const RenderSettings& settings, const SceneColourReads& frame)
{
    const RenderSwitches& on = settings.switches();
    const bool passes = on.enableAntiAliasing || on.enableBloom || on.enableDiffusion || on.enableMotionBlur ||
                        on.enableRadialBlur || settings.getVignetteStrength() > 0.0f || on.enableGlitch ||
                        !on.lutTextureName.empty() || on.patternTorchStrength > 0.0f || on.patternSpeedLine[0] > 0.0f ||
                        on.topBottomCoverHeight > 0.0f;
    const bool copies = on.enableFilterAdditional || on.enableUIRenderStageBlend;
    return passes || copies || frame.deferred || frame.screenShot || frame.distortionEffects || frame.water ||
           frame.firstPerson || frame.edges || frame.blockBloom || frame.scriptMaterials;
}
}
