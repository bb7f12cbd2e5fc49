#pragma once

#include "engine/enginescene/StaticMeshEvents.h"
#include "engine/memory/String.h"

#include <atomic>

namespace ZEPH
{
class GrassBatch;

// Reads a zone's grass block on the stream thread and builds its buffers on the main thread.
// The batch clears the pointer when it cancels, so a late answer does nothing.
class GrassPrepareEvent : public SceneStaticLoadEvent
{
public:
    GrassPrepareEvent(GrassBatch* batch, const String& path) : m_pBatch(batch), m_strPath(path) {}
    ~GrassPrepareEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    void cancel() { m_pBatch.store(nullptr, std::memory_order_release); }

private:
    std::atomic<GrassBatch*> m_pBatch;
    String m_strPath;
};

// Deletes a batch on the main thread once the stream thread's work queued before it has run.
class GrassDestroyEvent : public SceneStaticLoadEvent
{
public:
    explicit GrassDestroyEvent(GrassBatch* batch) : m_pBatch(batch) {}
    ~GrassDestroyEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

private:
    GrassBatch* m_pBatch;
};
}
