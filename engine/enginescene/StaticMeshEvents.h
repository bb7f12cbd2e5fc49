#pragma once

#include "engine/thread/ThreadEvent.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class StaticMeshObject_Normal;

// Scene loading work of the stream thread, answered before anything of higher level.
class SceneStaticLoadEvent : public ThreadEvent
{
public:
    std::int32_t GetLevel() override { return 0; }
};

// Loads a static mesh's files on the stream thread and builds it on the main thread; answered
// again on a later frame while building fails. The object clears the pointer when it goes
// first, so an event answered after it does nothing.
class StaticMeshPrepareEvent : public SceneStaticLoadEvent
{
public:
    explicit StaticMeshPrepareEvent(StaticMeshObject_Normal* object) : m_pObject(object) {}
    ~StaticMeshPrepareEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    // The object no longer waits for it.
    void cancel() { m_pObject.store(nullptr, std::memory_order_release); }

private:
    std::atomic<StaticMeshObject_Normal*> m_pObject;
};

// Deletes a static mesh on the main thread once the loads queued before it have run.
class StaticMeshDestroyEvent : public SceneStaticLoadEvent
{
public:
    explicit StaticMeshDestroyEvent(StaticMeshObject_Normal* object) : m_pObject(object) {}
    ~StaticMeshDestroyEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

private:
    StaticMeshObject_Normal* m_pObject;
};
}
