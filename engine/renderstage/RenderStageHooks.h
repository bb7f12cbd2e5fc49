#pragma once

#include <functional>

namespace ZEPH
{
// The steps of the GUI, effect and tessellation systems that the stages call, each left empty
// until its system installs it. The tess passes between opaque and translucent geometry and the
// query objects are the scene manager's render hooks.
struct RenderStageHooks
{
    // The GUI windows above entities and those placed in the scene, into their own targets.
    std::function<void()> renderEntityGUI;
    std::function<void()> renderSceneGUI;
    // The effects' distortion: present this frame, its pass over the scene copy, its layers.
    std::function<bool()> hasDistortionEffect;
    std::function<void()> renderDistortion;
    std::function<void()> renderDistortionEffects;
    // Moves the frame's collected effect renderables into their render lists.
    std::function<void()> prepareRenderLists;
    std::function<void()> renderVolumetricCloud;
};
}
