#pragma once

#include "engine/gizmo/GizmoPassBase.h"
#include "engine/gizmo/GizmoTransformRenderable2.h"

#include <vector>

namespace ZEPH
{
// Draws the actor editor's transform gizmos; the tess manager empties its list after drawing it.
class GizmoTransformRenderQueue2 : public GizmoPassBase
{
public:
    GizmoTransformRenderQueue2() : GizmoPassBase(RenderState::CF_LESS_EQUAL) {}

    // The wireframe byte is not used.
    void render(std::uint8_t wireframe);

    void addRenderable(GizmoTransformRenderable2* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const std::vector<GizmoTransformRenderable2*>& getRenderables() const { return m_renderables; }

private:
    std::vector<GizmoTransformRenderable2*> m_renderables;
};
}
