#pragma once

#include "engine/gizmo/GizmoPassBase.h"
#include "engine/memory/StlAllocator.h"

#include <vector>

namespace ZEPH
{
// Draws gizmo meshes once an instance, each instance twice under its own matrix and colour;
// both depth states write depth.
class GizmoRenderQueue : public GizmoPassBase
{
public:
    using Renderables = std::vector<GizmoRenderable*, SA<GizmoRenderable*>>;

    GizmoRenderQueue() : GizmoPassBase(RenderState::CF_LESS) {}

    // Wireframe 1 draws the quads' edges as lines.
    void render(std::uint8_t wireframe);

    void addRenderable(GizmoRenderable* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const Renderables& getRenderables() const { return m_renderables; }

private:
    void drawInstance(Renderer& renderer, GizmoRenderable& renderable, std::uint8_t wireframe);

    Renderables m_renderables;
};
}
