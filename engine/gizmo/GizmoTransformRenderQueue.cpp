/*
 * Draws the queued gizmo shapes in one pass, in the order they were added, through plain pointers
 * it does not own, so a renderable must outlive its place in the list.
 */
#include "engine/gizmo/GizmoTransformRenderQueue.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
GizmoTransformRenderQueue::GizmoTransformRenderQueue()
    : AbstractRender(nullptr), GizmoPassBase(RenderState::CF_LESS_EQUAL),
      m_pMesh(std::make_unique<Mesh>(ObjectName))
{
    m_pMesh->setMadeByCode(true);
    m_pMesh->setRenderLevel(MeshRenderLevel);
    setMaterial(Material::create(ObjectName).get());
}

GizmoTransformRenderQueue::~GizmoTransformRenderQueue()
{
    m_pMesh.reset();
    // This drops the pointers only; the renderables are not deleted.
    m_renderables.clear();
}

void GizmoTransformRenderQueue::render(Renderer&) { render(std::uint8_t(0)); }

void GizmoTransformRenderQueue::render(std::uint8_t)
{
    // An empty list returns before beginPass is called.
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginTransformPass(renderer);
    for (const GizmoTransformRenderable* renderable : m_renderables)
        drawTransformShape(renderer, *renderable, renderable->indexBuffer, &renderable->partVisibility);
}

Mesh* GizmoTransformRenderQueue::getMesh(std::int32_t) const { return m_pMesh.get(); }
}
