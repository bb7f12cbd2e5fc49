#pragma once

namespace ZEPH
{
class ModelEntity;
class Renderable;
class RenderQueue;
class SceneNode;

// A plain queueing of an entity of one renderable into a part queue, kept by the entity's owner
// so that a frame in which nothing that queueing read has changed queues the renderable again
// without walking the entity's lists (ModelEntity::requeueKept). The entity forgets it when it
// rebuilds or deletes its renderables, makes bloom copies, or goes; it forgets the entity when it
// goes first.
class KeptQueueing
{
public:
    KeptQueueing() = default;
    ~KeptQueueing();
    KeptQueueing(const KeptQueueing&) = delete;
    KeptQueueing& operator=(const KeptQueueing&) = delete;

private:
    friend class ModelEntity;
    void clear()
    {
        m_pRenderable = nullptr;
        m_pQueue = nullptr;
        m_pNode = nullptr;
        m_pEntity = nullptr;
    }
    // Null while nothing is kept.
    Renderable* m_pRenderable = nullptr;
    RenderQueue* m_pQueue = nullptr;
    SceneNode* m_pNode = nullptr;
    ModelEntity* m_pEntity = nullptr;
};
}
