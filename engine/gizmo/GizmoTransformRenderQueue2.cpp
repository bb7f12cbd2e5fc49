/*
 * Draws the queued shapes in one pass without index buffers or part visibility, and leaves the
 * list filled afterwards.
 */
#include "engine/gizmo/GizmoTransformRenderQueue2.h"

#include "engine/render/Renderer.h"

namespace ZEPH
{
void GizmoTransformRenderQueue2::render(std::uint8_t)
{
    if (m_renderables.empty() || !beginPass())
        return;
    Renderer& renderer = *Renderer::current();
    beginTransformPass(renderer);
    for (const GizmoTransformRenderable2* renderable : m_renderables)
        drawTransformShape(renderer, *renderable, nullptr, nullptr);
}
}
