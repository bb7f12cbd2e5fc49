#pragma once

#include "engine/memory/AllocatedObject.h"

#include <atomic>
#include <cstdint>

namespace ZEPH
{
class ThreadEvent;

// One queued event of an engine thread. Deleting the request deletes an auto-destroyed event;
// any other event is only unbound and stays its owner's.
class Request : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    explicit Request(std::int32_t id);
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    virtual ~Request();

    // Binds both ways; null unbinds the current event.
    virtual void BindEvent(ThreadEvent* event);
    virtual ThreadEvent* GetEvent() const { return m_pEvent; }
    // The answer is no longer wanted: the request is deleted without RespondEvent.
    virtual void Abort() { m_bAborted.store(true, std::memory_order_relaxed); }
    virtual bool IsAborted() const { return m_bAborted.load(std::memory_order_relaxed); }
    virtual std::int32_t GetId() const { return m_nId; }

    // Aborted, or left without an event by its owner: nothing to call.
    bool isDropped() const { return IsAborted() || m_pEvent == nullptr; }

private:
    std::atomic<bool> m_bAborted{false};
    std::int32_t m_nId;
    ThreadEvent* m_pEvent = nullptr;
};
}
