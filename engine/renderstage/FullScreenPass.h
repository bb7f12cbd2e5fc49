#pragma once

#include "engine/memory/Ref.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/Renderable.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ZEPH
{
class GPUBuffer;

// One full-screen draw of the post-processing and blur passes: a material on its program with
// depth off and clamped, unmipped sampling, and a render input over a screen quad its owner
// keeps (the quad must outlive the pass).
struct FullScreenPass
{
    Ref<Material> material;
    std::unique_ptr<RenderInput> input;
    std::unique_ptr<Renderable> renderable;

    // Takes the made material, puts the program on it (none when the name is unknown) and makes
    // the input over the quad (none without one); units 0 to sampledUnits - 1 get the screen
    // sampler.
    void build(Ref<Material> made, const char* programName, std::int32_t sampledUnits, GPUBuffer* vertices,
               GPUBuffer* indices);
    // The input goes before the quad buffers it draws.
    void release();
    // Activates the material and draws the input; false when nothing could be drawn.
    bool draw();
};

// The single-draw recipe: into the scratch target (the half scene colour) without clears, with
// the pass's textures bound by the caller, then copied back into the scene colour.
void drawThroughScratch(FullScreenPass& pass, const std::function<void(Material&)>& bindTextures);
}
