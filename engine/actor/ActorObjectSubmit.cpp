#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/model/ModelEntity.h"

namespace ZEPH
{
namespace
{
RenderQueue* actorQueue(ActorRenderQueue which)
{
    const ActorManager* manager = ActorManager::Instance();
    return manager != nullptr ? manager->getRenderQueue(which) : nullptr;
}

// Without its queue (no scene) an entity has nowhere to put what it draws; one that draws
// nothing is still asked, so that its passes stay in step.
void addToQueue(ModelEntity& entity, RenderQueue* queue)
{
    if (queue != nullptr || entity.chooseLodRenderables().empty())
        entity.addToRenderQueue(queue, 0, false, true);
}
}

// The plain submission: the update's full one (statistics, camera groups, transparent passes,
// bloom and real shadow) takes its place.
void ActorObject::SubmitEntity(ModelEntity* entity, bool /*transparent*/)
{
    addToQueue(*entity, actorQueue(m_bXRay ? ActorRenderQueue::XRay : ActorRenderQueue::Scene));
}

void ActorObject::SubmitStaticEntity(ModelEntity* entity, std::int32_t queue)
{
    entity->addEdgeDepthToQueue(queue);
}

void ActorObject::SubmitXRay()
{
    if (!m_bXRay)
        return;
    RenderQueue* queue = actorQueue(ActorRenderQueue::XRay);
    for (const ActorFrameRenderLists::Entry& entry : m_renderLists.skins)
        entry.entity->addXrayToQueue(queue);
    for (ModelEntity* entity : m_renderLists.childMeshes)
        entity->addXrayToQueue(queue);
    for (const ActorFrameRenderLists::Entry& entry : m_renderLists.staticMeshes)
        entry.entity->addXrayToQueue(queue);
}
}
