/*
 * Looks up a profiler description by name, then by line, and creates it on the first miss. The
 * single instance is never destroyed, so scopes that run during static destruction can still use
 * it.
 */
#include "engine/debug/ProfilerDescriptionCache.h"

#include <string_view>

namespace ZEPH
{
ProfilerDescriptionCache& ProfilerDescriptionCache::instance()
{
    static auto* cache = new ProfilerDescriptionCache();
    return *cache;
}

const ProfilerDescriptionCache::Description* ProfilerDescriptionCache::find(const char* name, const char* file,
                                                                            std::uint32_t line, std::uint32_t colour,
                                                                            std::uint32_t filter, std::uint8_t flags)
{
    // Held through the creation too, so two threads that miss on the same key cannot both create a
    // description.
    std::lock_guard<std::mutex> guard(m_lock);
    auto byName = m_descriptions.find(std::string_view(name));
    if (byName == m_descriptions.end())
        byName = m_descriptions.emplace(String(name), LineMap()).first;
    LineMap& lines = byName->second;
    const auto key = static_cast<std::int32_t>(line);
    auto byLine = lines.find(key);
    // On a hit the file, colour, filter and flags of this call are ignored; the first caller's
    // values stay.
    if (byLine == lines.end())
        byLine = lines
                     .emplace(key, Platform::FrameProfiler::createDescription(name, file, line, colour, filter, flags))
                     .first;
    return byLine->second;
}
}
