#pragma once

#include "engine/debug/Fnv1aHash.h"
#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"
#include "platform/profiler/FrameProfiler.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace ZEPH
{
// The frame profiler's event descriptions of the profiler scopes, made once per (name, line)
// and kept for the whole process. Shared by every thread that opens scopes.
class ProfilerDescriptionCache
{
public:
    using Description = Platform::FrameProfiler::EventDescription;

    static ProfilerDescriptionCache& instance();

    // The description of (name, line), made with the other arguments on first use.
    const Description* find(const char* name, const char* file, std::uint32_t line, std::uint32_t colour,
                            std::uint32_t filter, std::uint8_t flags);

private:
    using LineMap = std::unordered_map<std::int32_t, const Description*, Fnv1aHash, std::equal_to<>,
                                       SA<std::pair<const std::int32_t, const Description*>>>;

    std::mutex m_lock;
    std::unordered_map<String, LineMap, Fnv1aHash, std::equal_to<>, SA<std::pair<const String, LineMap>>>
        m_descriptions;
};
}
