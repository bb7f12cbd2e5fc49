#include "engine/thread/ThreadEvent.h"

#include "engine/thread/Request.h"

namespace ZEPH
{
ThreadEvent::~ThreadEvent()
{
    // An owner that deletes its queued event leaves the request empty rather than dangling;
    // an empty request is dropped unanswered.
    if (m_pRequest != nullptr)
        m_pRequest->BindEvent(nullptr);
}
}
