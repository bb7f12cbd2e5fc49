#pragma once

// The queueing every drawn entity makes every frame, from the scene walk, the actors and the
// effects: inlined into those callers (the call is final), with the rarer steps out of line; and
// the kept queueing's, into its owners' frames. Included at the end of ModelEntity.h, so every
// caller sees it.
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include <cmath>

namespace ZEPH
{
inline float ModelEntity::getViewDepth(const Matrix4& view) const { return viewDepthOf(*m_pSceneNode, view); }

[[gnu::always_inline]] inline float ModelEntity::viewDepthAt(const float* position, const Matrix4& view)
{
    return position[0] * view.m[2] + position[1] * view.m[6] + position[2] * view.m[10] + view.m[14];
}

[[gnu::always_inline]] inline float ModelEntity::viewDepthOf(SceneNode& node, const Matrix4& view)
{
    // The world matrix brings the node's derived position up to date first.
    return viewDepthAt(node.getWorldMatrix().m + 12, view);
}

inline void ModelEntity::appendAll(RenderQueue& queue, const RenderableList& list)
{
    for (Renderable* renderable : list)
        queue.addRenderable(renderable);
}

[[gnu::always_inline]] inline bool ModelEntity::queuesDecalsOnly(const SceneNode* node) const
{
    return (node != nullptr && node->isCSGShape()) ||
           (m_nRenderType != 0 && std::fabs(m_drawValues.alphaColor.w) < 1.1920929e-7f);
}

template <typename Position>
[[gnu::always_inline]] inline ModelEntity::SortPlace ModelEntity::sortPlaceFrom(Position position)
{
    const SceneManager* scene = SceneManager::Instance();
    const CameraMain* camera = scene != nullptr ? scene->getMainCamera() : nullptr;
    SortPlace place;
    place.depth = camera != nullptr ? viewDepthAt(position(), camera->getViewMatrix()) : 0.0f;
    place.key = SceneManager::getViewportLodKey(place.depth);
    return place;
}

[[gnu::always_inline]] inline ModelEntity::SortPlace ModelEntity::sortPlaceAt(SceneNode* node)
{
    // The world matrix brings the node's derived position up to date first.
    return sortPlaceFrom([node] { return node->getWorldMatrix().m + 12; });
}

[[gnu::always_inline]] inline ModelEntity::SortPlace ModelEntity::sortPlace() const { return sortPlaceAt(m_pSceneNode); }

[[gnu::always_inline]] inline void ModelEntity::queueChosen(RenderQueue& queue, Renderable& renderable,
                                                           const SortPlace& place, std::uint8_t value, bool plain)
{
    placeForSorting(renderable, place);
    renderable.flag = value;
    queue.addRenderable(&renderable);
    if (!plain && renderable.getMaterial() != nullptr)
        renderable.getMaterial()->checkTextureSamplerState();
}

[[gnu::always_inline]] inline void ModelEntity::addToRenderQueue(RenderQueue* queue, std::uint8_t value, bool plain, bool prepare)
{
    // The calls are made only when they have work.
    if (m_bUseBloom && m_bMaterialsDirty)
        updateBloom();
    if (plain && !prepare)
    {
        appendAll(*queue, m_renderables);
        return;
    }
    const RenderableList& chosen = m_nLodLevel == 0 ? m_renderables : chooseLodRenderables();
    if (queuesDecalsOnly(m_pSceneNode))
        queueDecals(*queue, chosen, value, plain);
    else if (!chosen.empty())
    {
        const SortPlace place = sortPlace();
        for (Renderable* renderable : chosen)
            queueChosen(*queue, *renderable, place, value, plain);
    }
    if (m_bEdgeOn && !m_bEdgeDepthOn)
        appendToNamedQueue("Edge", m_edgeRenderables);
    // Off, the pass has no ghosts (see m_ghosts).
    if (m_bGhostOn)
        queueGhosts(*queue);
}

[[gnu::always_inline]] inline std::uint64_t ModelEntity::activeCameraStamp()
{
    const Camera* camera = Camera::getActiveCamera();
    return camera != nullptr ? camera->getViewProjectionStamp() : 0;
}

[[gnu::always_inline]] inline bool ModelEntity::requeueKept(const KeptQueueing& kept, RenderQueue* queue,
                                                           std::uint8_t value)
{
    // While kept, the node, mesh, renderables, switches and matrices are those the queueing was
    // kept with: the entity forgets it at every change of them. While the watch holds, the node
    // has not moved or been marked since; while the camera's stamp holds, its view-projection is
    // the one the matrices were made with; while the input's watch is of the renderable's input,
    // that input draws from the buffers the watch copied. Marked unlikely: with the failures
    // weighed as likely, the compiler no longer inlines the queue's append on this path.
    if (kept.m_pEntity != this || kept.m_pQueue != queue || !kept.m_nodeWatch.watching() ||
        kept.m_nBoundValueWrites != Material::boundValueWrites() || activeCameraStamp() != kept.m_nCameraStamp ||
        !kept.m_inputWatch.isOf(kept.m_pRenderable->renderInput)) [[unlikely]]
        return false;
    Renderable& renderable = *kept.m_pRenderable;
    // queueChosen's plain steps, the holds taken from the copy.
    placeForSorting(renderable, sortPlaceFrom([&kept] { return kept.m_nodePosition; }));
    renderable.flag = value;
    queue->addRenderable(&renderable, kept.m_inputWatch);
    return true;
}
}
