#pragma once

#include "engine/gizmo/GizmoPassBase.h"
#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/memory/Ref.h"
#include "engine/model/Mesh.h"
#include "engine/scenelevel/AbstractRender.h"

#include <memory>
#include <vector>

namespace ZEPH
{
class Material;

// Draws the transform gizmos over their index buffers, each part only while its visibility bit
// is set. As an abstract render it stands for the gizmo in the render levels: its material and
// its empty mesh (drawn in render level 1) are both named "GizmoTransformRenderQueue".
class GizmoTransformRenderQueue : public AbstractRender, public GizmoPassBase
{
public:
    static constexpr const char* ObjectName = "GizmoTransformRenderQueue";
    static constexpr std::int32_t MeshRenderLevel = 1;

    using TessPassBase::operator new;
    using TessPassBase::operator delete;

    GizmoTransformRenderQueue();
    ~GizmoTransformRenderQueue() override;

    // The list with wireframe 0.
    void render(Renderer& renderer) override;
    // The wireframe byte is not used.
    void render(std::uint8_t wireframe);
    Mesh* getMesh(std::int32_t lod) const override;

    void addRenderable(GizmoTransformRenderable* renderable) { m_renderables.push_back(renderable); }
    void clearRenderables() { m_renderables.clear(); }
    const std::vector<GizmoTransformRenderable*>& getRenderables() const { return m_renderables; }

private:
    std::unique_ptr<Mesh> m_pMesh;
    std::vector<GizmoTransformRenderable*> m_renderables;
};
}
