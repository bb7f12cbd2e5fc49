#pragma once

#include "engine/memory/String.h"

#include <chrono>

namespace QUADRON
{
// The world's one blocking GET of a resource text, with bounded connect and total times (the
// HTTP layer verifies peers and host names).
class HttpResourceFetch
{
public:
    static constexpr std::chrono::seconds ConnectTimeout{10};
    static constexpr std::chrono::seconds TotalTimeout{30};

    // The body whatever the status (empty when the request failed); status 0 without answer.
    static ZEPH::String get(const ZEPH::String& url, long& status);

    // The cache path of a resource name, or empty when the name is empty, absolute or climbs
    // out of the cache folder.
    static ZEPH::String cachePathOf(const ZEPH::String& cacheFolder, const ZEPH::String& name);
};
}
