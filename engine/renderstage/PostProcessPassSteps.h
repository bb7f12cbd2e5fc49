#pragma once

#include <functional>

namespace ZEPH
{
// The passes of the post-processing chain, each built by the stage's initialize, drawn by its
// render while its switch asks for it, and released by its destroy. A pass installs its steps;
// until it does they are empty and the chain only keeps its place.
struct PostProcessPassSteps
{
    struct Pass
    {
        std::function<void()> setUp;
        std::function<void()> draw;
        std::function<void()> release;
    };

    Pass antiAliasing;
    Pass diffusion;
    Pass motionBlur;
    Pass radialBlur;
    Pass vignette;
    Pass edge;
    Pass glitch;
    Pass colourLookup;
    Pass torch;
    Pass speedLine;
    Pass cover;
    Pass scriptMaterials;
    // Whether any script material is active this frame.
    std::function<bool()> hasActiveScriptMaterials;
};
}
