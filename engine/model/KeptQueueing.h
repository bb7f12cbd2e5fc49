#pragma once

#include "engine/render/RenderInputWatch.h"
#include "engine/scene/SceneNodeWatch.h"

#include <cstdint>

namespace ZEPH
{
class ModelEntity;
class Renderable;
class RenderQueue;

// A plain queueing of an entity of one renderable into a part queue, kept by the entity's owner
// so that a frame in which nothing that queueing read has changed queues the renderable again
// without walking the entity's lists (ModelEntity::requeueKept): it holds the stamps of what the
// queueing read outside the entity, which the frame compares, and watches the node, which tells it
// when the node moves or is marked, and the renderable's input, which tells it when its buffers
// change. The entity forgets it at every change of what the queueing read of it, when it rebuilds
// or deletes its renderables, makes bloom copies, or goes; it forgets the entity when it goes
// first.
class KeptQueueing
{
public:
    KeptQueueing() = default;
    ~KeptQueueing();
    KeptQueueing(const KeptQueueing&) = delete;
    KeptQueueing& operator=(const KeptQueueing&) = delete;

    bool isKept() const { return m_pEntity != nullptr; }
    // The entity's discard alpha when kept, which it still is while kept: the owner chooses the
    // queue from it without reading the entity.
    float keptDiscardAlpha() const { return m_fDiscardAlpha; }

private:
    friend class ModelEntity;
    void clear()
    {
        m_pRenderable = nullptr;
        m_pQueue = nullptr;
        m_pEntity = nullptr;
        m_nodeWatch.release();
        m_inputWatch.release();
    }
    // Null while nothing is kept.
    Renderable* m_pRenderable = nullptr;
    RenderQueue* m_pQueue = nullptr;
    ModelEntity* m_pEntity = nullptr;
    // Watching the entity's node from the keeping on: while it watches, the node's matrix, its
    // version and its marks are those the queueing read, and so is its world position, kept here
    // for the sorting place.
    SceneNodeWatch m_nodeWatch;
    float m_nodePosition[3] = {0.0f, 0.0f, 0.0f};
    float m_fDiscardAlpha = 0.0f;
    // Watching the renderable's input from the keeping on, with its buffers, which the requeueing
    // holds without reading the input.
    RenderInputWatch m_inputWatch;
    std::uint64_t m_nBoundValueWrites = 0;
    // The active camera's view-projection stamp at the keeping.
    std::uint64_t m_nCameraStamp = 0;
};
}
