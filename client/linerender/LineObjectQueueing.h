#pragma once

// The still line's frame step, inline where the frame update calls it.
#include "client/linerender/LineObject.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scenerender/SceneManager.h"

namespace QUADRON
{
[[gnu::always_inline]] inline void LineObject::queueForFrame()
{
    ZEPH::SceneManager* scene = ZEPH::SceneManager::Instance();
    if (!m_bHasGeometry | (m_pAssignedMaterial == nullptr) | (scene == nullptr))
        return;
    // Equal stamps of the list and of the name mean the answer of the last look-up still holds.
    const ZEPH::RenderQueueName& queueName = m_pAssignedMaterial->renderQueue;
    ZEPH::RenderQueue* queue = m_pQueue;
    if ((scene->getRenderQueues().stamp() != m_nQueueListStamp) | (queueName.stamp() != m_nQueueNameStamp))
        [[unlikely]] queue = findQueue(*scene, queueName);
    if (queue != nullptr)
        queue->addRenderable(&m_renderable);
}
}
