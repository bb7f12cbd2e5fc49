#include "engine/renderstage/SceneColourReads.h"

#include "engine/renderstage/PostProcessSwitches.h"
#include "engine/root/RenderSettings.h"

namespace ZEPH
{
// Flattened, so that each setting is read inline rather than through a call of the table's function.
[[gnu::flatten]] bool readsSceneColour(const RenderSettings& settings, const SceneColourReads& frame)
{
    const RenderSwitches& on = settings.switches();
    bool passes = on.enableBloom;
    forEachPostProcessSwitch(
        [&](const PostProcessSwitch& entry) { passes = passes || (entry.readsSceneColour && entry.on(settings)); });
    const bool copies = on.enableFilterAdditional || on.enableUIRenderStageBlend;
    return passes || copies || frame.deferred || frame.screenShot || frame.distortionEffects || frame.water ||
           frame.firstPerson || frame.edges || frame.blockBloom || frame.scriptMaterials;
}
}
