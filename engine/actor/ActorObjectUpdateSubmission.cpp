/*
 * Hands an actor's entities to the render queues, or to the active camera's render group when
 * camera groups are on. Skins and meshes reach the X-ray queue through the render lists, so those
 * must be filled for the frame before SubmitXRay runs. Submissions are counted on the way in,
 * before any branch is taken.
 */
#include "engine/actor/ActorFrameStatistics.h"
#include "engine/actor/ActorObject.h"
#include "engine/model/ModelEntity.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
namespace
{
constexpr const char* kXRayQueue = "XRay";
constexpr const char* kSceneQueue = "Scene";

// Entities of kind 0 raise both counters, so the second is a part of the first and not a separate
// sum.
void countSubmission(std::int32_t materialKind)
{
    if (!ActorFrameStatistics::enabled)
        return;
    ++ActorFrameStatistics::submittedEntities;
    if (materialKind == 0)
        ++ActorFrameStatistics::submittedKind0Entities;
}

bool cameraRenderGroupsOn()
{
    const Root* root = Root::Instance();
    return root != nullptr && root->isEnableCameraRenderGroup();
}
}

void ActorObject::SubmitStaticEntity(ModelEntity* entity, std::int32_t queue)
{
    countSubmission(m_nMaterialKind);
    // Edge depth is added for every queue number; bloom and shadow follow for queue 1 alone.
    entity->addEdgeDepthToQueue(queue);
    if (queue != 1)
        return;
    entity->addToBloomQueue();
    if (m_bCastShadow)
        entity->addToRealShadowQueue();
}

void ActorObject::SubmitEntity(ModelEntity* entity, bool transparent)
{
    countSubmission(m_nMaterialKind);
    // Camera groups replace the queues entirely: bloom and shadow are skipped too, and without an
    // active camera nothing is added.
    if (cameraRenderGroupsOn())
    {
        if (Camera* camera = Camera::getActiveCamera())
            for (Renderable* renderable : entity->chooseLodRenderables())
                camera->addToRenderGroup(renderable, "Default");
        return;
    }
    const bool drawable = !entity->getRenderables().empty();
    // Mode 1 sends everything drawable to the nearest slice, mode 2 only what is transparent. An
    // opaque entity in mode 2 therefore goes to the scene queue, or to the X-ray queue while
    // m_bXRay is set.
    if (drawable && (m_nRenderMode == 1 || (m_nRenderMode == 2 && transparent)))
        entity->addToNearestSliceQueue();
    else if (RenderQueue* queue = entity->getRenderQueueCached(m_bXRay ? kXRayQueue : kSceneQueue))
        entity->addToRenderQueue(queue, 0, false, false);
    entity->addToBloomQueue();
    if (m_bCastShadow)
        entity->addToRealShadowQueue();
}

void ActorObject::SubmitXRay()
{
    if (!m_bXRay)
        return;
    const auto addToXRay = [](ModelEntity* entity) {
        if (RenderQueue* queue = entity->getRenderQueueCached(kXRayQueue))
            entity->addXrayToQueue(queue);
    };
    for (const ActorFrameRenderLists::Entry& entry : m_renderLists.skins)
        addToXRay(entry.entity);
    for (ModelEntity* entity : m_renderLists.childMeshes)
        addToXRay(entity);
    for (const ActorFrameRenderLists::Entry& entry : m_renderLists.staticMeshes)
        addToXRay(entry.entity);
}
}
