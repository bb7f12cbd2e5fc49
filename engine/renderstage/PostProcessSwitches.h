#pragma once

#include "engine/renderstage/PostProcessPassSteps.h"
#include "engine/root/RenderSettings.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace ZEPH
{
// The switched passes of the post-processing stage, in drawing order: the stage draws each one
// its setting turns on, and the frame's scene-colour check asks the same settings, so a pass
// added here is seen by both.
struct PostProcessSwitch
{
    enum Place
    {
        BeforeBloom,
        AfterBloom,
        Composition
    };

    Place place;
    // The label of the pass's timing; null in the composition, which is timed as one.
    const char* label;
    PostProcessPassSteps::Pass PostProcessPassSteps::*pass;
    bool (*on)(const RenderSettings&);
    // False for a pass that draws only what is queued for it, which the frame's own reads tell.
    bool readsSceneColour;
};

inline constexpr PostProcessSwitch kPostProcessSwitches[] = {
    {PostProcessSwitch::BeforeBloom, "FXAA", &PostProcessPassSteps::antiAliasing,
     [](const RenderSettings& s) { return s.switches().enableAntiAliasing; }, true},
    {PostProcessSwitch::AfterBloom, "DiffusionStage", &PostProcessPassSteps::diffusion,
     [](const RenderSettings& s) { return s.switches().enableDiffusion; }, true},
    {PostProcessSwitch::AfterBloom, "MotionBlurHelper", &PostProcessPassSteps::motionBlur,
     [](const RenderSettings& s) { return s.switches().enableMotionBlur; }, true},
    {PostProcessSwitch::AfterBloom, "BlurStage", &PostProcessPassSteps::radialBlur,
     [](const RenderSettings& s) { return s.switches().enableRadialBlur; }, true},
    {PostProcessSwitch::AfterBloom, "VignetteStage", &PostProcessPassSteps::vignette,
     [](const RenderSettings& s) { return s.getVignetteStrength() > 0.0f; }, true},
    {PostProcessSwitch::AfterBloom, "EdgeStage", &PostProcessPassSteps::edge,
     [](const RenderSettings& s) { return s.switches().enableRenderEdge; }, false},
    {PostProcessSwitch::Composition, nullptr, &PostProcessPassSteps::glitch,
     [](const RenderSettings& s) { return s.switches().enableGlitch; }, true},
    {PostProcessSwitch::Composition, nullptr, &PostProcessPassSteps::colourLookup,
     [](const RenderSettings& s) { return !s.switches().lutTextureName.empty(); }, true},
    {PostProcessSwitch::Composition, nullptr, &PostProcessPassSteps::torch,
     [](const RenderSettings& s) { return s.switches().patternTorchStrength > 0.0f; }, true},
    {PostProcessSwitch::Composition, nullptr, &PostProcessPassSteps::speedLine,
     [](const RenderSettings& s) { return s.switches().patternSpeedLine[0] > 0.0f; }, true},
    {PostProcessSwitch::Composition, nullptr, &PostProcessPassSteps::cover,
     [](const RenderSettings& s) { return s.switches().topBottomCoverHeight > 0.0f; }, true},
};

// Calls visit with each switch in drawing order, unrolled, so that each setting is read inline:
// a loop over the table calls each setting's function through its pointer, several times a frame.
template <typename Visit>
void forEachPostProcessSwitch(Visit&& visit)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(kPostProcessSwitches[I]), ...);
    }(std::make_index_sequence<std::size(kPostProcessSwitches)>{});
}
}
