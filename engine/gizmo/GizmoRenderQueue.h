#pragma once

#include "engine/gizmo/GizmoPassBase.h"
#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessQueuedRenderables.h"

#include <vector>

namespace ZEPH
{
// Draws gizmo meshes once an instance, each instance twice under its own matrix and colour;
// both depth states write depth.
class GizmoRenderQueue : public GizmoPassBase,
                         public TessQueuedRenderables<GizmoRenderable, std::vector<GizmoRenderable*, SA<GizmoRenderable*>>>
{
public:
    GizmoRenderQueue() : GizmoPassBase(RenderState::CF_LESS) {}

    // Wireframe 1 draws the quads' edges as lines.
    void render(std::uint8_t wireframe);

private:
    void drawInstance(Renderer& renderer, GizmoRenderable& renderable, std::uint8_t wireframe);
};
}
