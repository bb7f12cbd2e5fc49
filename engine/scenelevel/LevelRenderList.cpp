/*
 * The material only decides whether a renderable is taken and is not stored; draw() leaves the
 * list filled, so drawing again without reset() renders the same entries again.
 */
#include "engine/scenelevel/LevelRenderList.h"

#include "engine/render/Renderer.h"
#include "engine/rendercore/Renderable.h"

namespace ZEPH
{
void LevelRenderList::add(Renderable* renderable, Material* material)
{
    if (renderable != nullptr && material != nullptr)
        m_renderables.push_back(renderable);
}

void LevelRenderList::draw()
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    for (Renderable* renderable : m_renderables)
        renderable->render(*renderer);
}
}
