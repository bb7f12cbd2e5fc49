#pragma once

#include "engine/thread/Request.h"

namespace ZEPH
{
// The owner's link to the load event it queued on the stream thread: cancelling detaches the
// event and aborts its request; the event clears the link when it goes first.
template <class Event>
class PendingLoadEvent
{
public:
    void set(Event* event) { m_pEvent = event; }
    Event* get() const { return m_pEvent; }

    void cancel()
    {
        if (m_pEvent == nullptr)
            return;
        m_pEvent->cancel();
        if (Request* request = m_pEvent->GetRequest())
            request->Abort();
        m_pEvent = nullptr;
    }

    void clear(const Event* event)
    {
        if (m_pEvent == event)
            m_pEvent = nullptr;
    }

private:
    Event* m_pEvent = nullptr;
};
}
