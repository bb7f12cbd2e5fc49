#pragma once

#include "logic/instance/Instance.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace InstanceTest
{
// Takes the deferred emissions once installed (after the world, which installs its own queue)
// until it goes, as the world's message queue would, and delivers them with empty arguments.
class DeferredSignalQueue
{
public:
    DeferredSignalQueue() = default;
    void install()
    {
        QUADRON::Instance::setDeferredSignalSink(
            [this](std::int64_t runtimeId, std::int32_t signalId, const QUADRON::Variant* const*, std::int32_t) {
                queued.emplace_back(runtimeId, signalId);
            });
    }
    ~DeferredSignalQueue() { QUADRON::Instance::setDeferredSignalSink(nullptr); }
    DeferredSignalQueue(const DeferredSignalQueue&) = delete;
    DeferredSignalQueue& operator=(const DeferredSignalQueue&) = delete;

    std::size_t count(const QUADRON::Signal& signal) const
    {
        std::size_t n = 0;
        for (const auto& entry : queued)
            n += entry.second == signal.getId() ? 1 : 0;
        return n;
    }

    void deliver()
    {
        const QUADRON::Variant none = QUADRON::Variant::none();
        const QUADRON::Variant* const args[5] = {&none, &none, &none, &none, &none};
        const auto pending = std::move(queued);
        queued.clear();
        for (const auto& [runtimeId, signalId] : pending)
            QUADRON::Instance::dispatchDeferredSignal(runtimeId, signalId, args, 5);
    }

    std::vector<std::pair<std::int64_t, std::int32_t>> queued;
};
}
