/*
 * Links a request and its event by a pointer on each side.
 */
#include "engine/thread/Request.h"

#include "engine/thread/ThreadEvent.h"

namespace ZEPH
{
Request::Request(std::int32_t id)
    : m_nId(id)
{
}

Request::~Request()
{
    ThreadEvent* event = m_pEvent;
    if (event == nullptr)
        return;
    // Both links are cut first, so OnDestroy and the event's destructor do not find a request that
    // is being destroyed.
    event->m_pRequest = nullptr;
    m_pEvent = nullptr;
    if (event->IsAutoDestroy())
    {
        event->OnDestroy();
        delete event;
    }
}

void Request::BindEvent(ThreadEvent* event)
{
    if (m_pEvent != nullptr)
        m_pEvent->m_pRequest = nullptr;
    m_pEvent = event;
    if (event != nullptr)
        event->m_pRequest = this;
}
}
