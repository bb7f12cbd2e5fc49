#pragma once

#include "platform/thread/Event.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Platform
{
// A blocking call on a thread of its own, so that its caller may stop waiting and leave it to end
// alone: the system's name look-up takes no time-out. What the work writes must be its own (held
// by a shared pointer it captured), as the caller may be gone when it ends. Each call running,
// left ones among them, is a thread, so at most MostRunning run in the process at once.
class AbandonableCall
{
public:
    static constexpr std::size_t MostRunning = 8;

    // False when MostRunning calls still run or the system refuses a thread.
    bool start(std::string_view name, std::function<void()> work);
    // Waits at most the milliseconds for the work to end; true once it has.
    bool waitFor(std::uint32_t milliseconds);

private:
    std::shared_ptr<Event> m_pEnded = std::make_shared<Event>(EventReset::Manual);
};
}
