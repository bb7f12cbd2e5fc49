#pragma once

#include "engine/memory/AllocatedObject.h"
#include "platform/thread/Event.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
// A system event object that threads wait on. Closing it drops the handle; a closed event is
// never signalled, and waits on it fail at once.
class Event : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    explicit Event(bool manualReset);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void close();
    bool isOpen() const { return m_pHandle != nullptr; }
    bool isManualReset() const { return m_bManualReset; }

    void set();
    void reset();
    bool isSignaled();
    // True unless the wait timed out.
    bool wait(std::uint32_t milliseconds);
    // Waits without time-out, then resets: how the engine threads take a hand-over.
    void waitAndReset();

private:
    std::unique_ptr<Platform::Event> m_pHandle;
    bool m_bManualReset;
};
}
