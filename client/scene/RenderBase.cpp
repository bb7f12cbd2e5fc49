#include "client/scene/RenderBase.h"

#include "client/scene/SceneClient.h"
#include "engine/math/Frustum.h"

namespace QUADRON
{
void RenderBase::setScene(SceneClient* scene)
{
    if (scene == m_pRenderScene)
        return;
    removeFromScene();
    if (scene == nullptr || scene->isDestroying())
        return;
    scene->addRenderBase(this);
    m_pRenderScene = scene;
}

void RenderBase::removeFromScene()
{
    // Also while the scene is being destroyed, until it has told its bases it goes: a twin
    // destroyed with the scene's parts must not stay in the registry it walks.
    if (m_pRenderScene != nullptr)
        m_pRenderScene->removeRenderBase(this);
    m_pRenderScene = nullptr;
}

void RenderBase::renderIfVisible(const ZEPH::Frustum& frustum, float partialTick)
{
    const ZEPH::Box box = getWorldBox();
    if (box.isValid && frustum.intersectsBox(box))
        render(partialTick);
}
}
