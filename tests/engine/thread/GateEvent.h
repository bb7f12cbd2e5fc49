#pragma once

#include "engine/thread/ThreadEvent.h"

#include <atomic>
#include <thread>

namespace ZEPH
{
// Holds the worker until opened, so that what is queued meanwhile lines up behind it.
class GateEvent : public ThreadEvent
{
public:
    explicit GateEvent(std::atomic<bool>& open) : m_open(open) {}
    bool IsAutoDestroy() override { return true; }
    bool ProcessEvent() override
    {
        while (!m_open.load())
            std::this_thread::yield();
        return true;
    }
    bool RespondEvent() override { return true; }

private:
    std::atomic<bool>& m_open;
};
}
