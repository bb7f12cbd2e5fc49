#pragma once

#include "engine/memory/String.h"

#include <cstdint>
#include <thread>

namespace ZEPH
{
// The one clean-up of the resource cache per process: files directly in the cache not read for
// 15 days go, and folders under its "terrain" folder not used for 12 hours go with their content.
class ResourceCacheCleaner
{
public:
    static constexpr std::int64_t kFileLifetimeSeconds = 1296000;
    static constexpr std::int64_t kTerrainLifetimeSeconds = 43200;

    // Runs clean on its own copy of the path on a thread of its own; nothing for an empty path.
    void start(const String& cachePath);
    // Waits for a started clean-up to end.
    void wait();

    static void clean(const String& cachePath, std::int64_t nowSeconds);

private:
    std::thread m_thread;
};
}
