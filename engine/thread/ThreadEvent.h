#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
class Request;

// A unit of slow work handed to an engine thread: ProcessEvent runs on the worker, RespondEvent
// later on the main thread. While queued the event is bound to its request; aborting that
// request drops the answer.
class ThreadEvent : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    ThreadEvent() = default;
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;
    virtual ~ThreadEvent();

    // After a RespondEvent that answered false, true drops the request anyway.
    virtual bool IsRespondOnce() { return false; }
    // True: deleting the request deletes the event too.
    virtual bool IsAutoDestroy() { return false; }
    // Called just before an auto-destroyed event is deleted by its request.
    virtual void OnDestroy() {}
    // The answer queue, 0 to 2; 2 is answered first.
    virtual std::int32_t GetLevel() { return 1; }
    // Where an unfinished answer goes back in its queue: the back (true) or the front (false).
    virtual bool IsRequeueToBack() { return false; }
    // The work, on the worker thread; true on success.
    virtual bool ProcessEvent() = 0;
    // The answer, on the main thread; true when finished.
    virtual bool RespondEvent() = 0;
    // After a failed ProcessEvent, true processes the event again; false answers it anyway.
    virtual bool IsRetryOnFail() { return false; }

    // The request the event is queued as; null while not queued.
    Request* GetRequest() const { return m_pRequest; }

private:
    friend class Request;
    Request* m_pRequest = nullptr;
};
}
