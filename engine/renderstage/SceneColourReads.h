#pragma once

#include "engine/renderstage/PostProcessSwitches.h"
#include "engine/root/RenderSettings.h"

namespace ZEPH
{
// What of this frame's queued work samples the scene colour target's own storage or attaches
// a depth of its own to it; the stage list gathers it before the frame.
struct SceneColourReads
{
    bool deferred = false;
    bool screenShot = false;
    bool distortionEffects = false;
    bool water = false;
    bool firstPerson = false;
    bool edges = false;
    bool blockBloom = false;
    bool scriptMaterials = false;
};

// True when a stage of the frame needs the scene colour as a texture of its own (a copy, a
// full-screen pass, a read-back or a depth attachment): only a frame without one can draw the
// scene straight into the window's back buffer. Inline and flattened, so that the frame's check
// reads each setting in place, without a call or the reads gathered into memory first.
[[gnu::flatten]] inline bool readsSceneColour(const RenderSettings& settings, const SceneColourReads& frame)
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
