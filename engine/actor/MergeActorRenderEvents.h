#pragma once

#include "engine/thread/ThreadEvent.h"

#include <cstdint>
#include <mutex>

namespace ZEPH
{
class MergeActorMeshRenderInterface;

// Builds a merged render's copies on the stream thread and uploads them in the answer. The worker
// step holds the render under a lock that cutting the render loose takes, so a render destroyed
// meanwhile waits for the step, and the event touches it no more afterwards.
class MergeActorRenderPrepareEvent : public ThreadEvent
{
public:
    explicit MergeActorRenderPrepareEvent(MergeActorMeshRenderInterface* render) : m_pRender(render) {}
    // The render forgets the event that is going, however it ends.
    ~MergeActorRenderPrepareEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;
    // Main thread: aborts the request and forgets the render.
    void cut();
    MergeActorMeshRenderInterface* getRender() const { return m_pRender; }

private:
    MergeActorMeshRenderInterface* m_pRender;
    std::mutex m_renderLock;
};

// Deletes a render in the main-thread answer, behind the stream thread's earlier events.
class MergeActorRenderDestroyEvent : public ThreadEvent
{
public:
    explicit MergeActorRenderDestroyEvent(MergeActorMeshRenderInterface* render) : m_pRender(render) {}
    // A request dropped unanswered still deletes its render.
    ~MergeActorRenderDestroyEvent() override;
    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override { return true; }
    bool RespondEvent() override;

    // Cuts the render's prepare loose, then deletes it through the stream thread, or now without
    // one. Ignores null.
    static void destroyRender(MergeActorMeshRenderInterface* render);

private:
    MergeActorMeshRenderInterface* m_pRender;
    // Answers given so far, main thread: tells a synchronous answer from a refused queueing.
    static inline std::uint64_t s_nAnswers = 0;
};
}
