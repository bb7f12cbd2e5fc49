#pragma once

#include "engine/enginescene/StaticMeshEvents.h"

#include <atomic>

namespace ZEPH
{
class MergeModelEntity;

// Loads a merged entity's mesh and builds its groups on the stream thread, then makes its
// buffers and draw slots on the main thread. The entity clears the pointer when it goes first.
class MergeEntityPrepareEvent : public SceneStaticLoadEvent
{
public:
    explicit MergeEntityPrepareEvent(MergeModelEntity* entity) : m_pEntity(entity) {}
    ~MergeEntityPrepareEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    void cancel() { m_pEntity.store(nullptr, std::memory_order_release); }

private:
    std::atomic<MergeModelEntity*> m_pEntity;
};

// Deletes a merged entity on the main thread once the loads queued before it have run.
class MergeEntityDestroyEvent : public SceneStaticLoadEvent
{
public:
    explicit MergeEntityDestroyEvent(MergeModelEntity* entity) : m_pEntity(entity) {}
    ~MergeEntityDestroyEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

private:
    MergeModelEntity* m_pEntity;
};
}
