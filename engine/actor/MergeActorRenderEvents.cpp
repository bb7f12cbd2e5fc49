/*
 * Takes the building and the deleting of a merged render through the stream thread. A prepare
 * event fills the CPU copies in ProcessEvent and uploads them in RespondEvent; a destroy event
 * does its work in the answer alone. destroyRender cuts the prepare first, so no event still
 * points at the render when it is deleted.
 */
#include "engine/actor/MergeActorRenderEvents.h"

#include "engine/actor/MergeActorMeshRender.h"
#include "engine/thread/Request.h"
#include "engine/thread/StreamThread.h"

namespace ZEPH
{
MergeActorRenderPrepareEvent::~MergeActorRenderPrepareEvent()
{
    if (m_pRender != nullptr)
        m_pRender->clearPrepareEvent();
}

bool MergeActorRenderPrepareEvent::ProcessEvent()
{
    std::lock_guard<std::mutex> guard(m_renderLock);
    if (m_pRender != nullptr)
        m_pRender->initVertexData();
    return true;
}

bool MergeActorRenderPrepareEvent::RespondEvent()
{
    MergeActorMeshRenderInterface* render = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_renderLock);
        render = m_pRender;
        // Cleared before the upload, so the event's destructor finds no render to call.
        m_pRender = nullptr;
    }
    if (render != nullptr)
    {
        render->createBuffers();
        render->clearPrepareEvent();
    }
    return true;
}

void MergeActorRenderPrepareEvent::cut()
{
    // The abort comes before the lock, which then waits out a ProcessEvent already running.
    if (Request* request = GetRequest())
        request->Abort();
    std::lock_guard<std::mutex> guard(m_renderLock);
    m_pRender = nullptr;
}

MergeActorRenderDestroyEvent::~MergeActorRenderDestroyEvent()
{
    delete m_pRender;
}

bool MergeActorRenderDestroyEvent::RespondEvent()
{
    // destroyRender compares this counter, because after a synchronous answer the event itself may
    // no longer be read.
    ++s_nAnswers;
    delete m_pRender;
    m_pRender = nullptr;
    return true;
}

void MergeActorRenderDestroyEvent::destroyRender(MergeActorMeshRenderInterface* render)
{
    if (render == nullptr)
        return;
    render->cutPrepareEvent();
    StreamThread* stream = StreamThread::Instance();
    if (stream != nullptr)
    {
        auto* event = new MergeActorRenderDestroyEvent(render);
        const std::uint64_t answers = s_nAnswers;
        // Queued, or answered and deleted at once by a synchronous thread.
        if (stream->AddRequest(event, false) != 0 || s_nAnswers != answers)
            return;
        // A stopping thread took nothing: the event deletes the render with itself.
        delete event;
        return;
    }
    delete render;
}
}
