/*
 * Collects node pointers and renders them in the order they were added; the draw count rises even
 * when no renderer is current.
 */
#include "engine/scenelevel/CameraRenderGroupDrawer.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/Renderable.h"

namespace ZEPH
{
void CameraRenderGroupDrawer::addNode(Renderable* node)
{
    if (node != nullptr)
        m_nodes.push_back(node);
}

void CameraRenderGroupDrawer::draw()
{
    ++m_nDrawCount;
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    for (Renderable* node : m_nodes)
        node->render(*renderer);
}
}
