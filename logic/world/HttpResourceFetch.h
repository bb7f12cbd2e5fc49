#pragma once

#include "engine/memory/String.h"

namespace QUADRON
{
// The world's one blocking GET of a resource text, over libcurl until the project's HTTP
// request layer takes it over: peer and host verification on, bounded connect and total times.
class HttpResourceFetch
{
public:
    static constexpr long ConnectTimeoutSeconds = 10;
    static constexpr long TotalTimeoutSeconds = 30;

    // The body whatever the status (empty when the request failed); status 0 without answer.
    static ZEPH::String get(const ZEPH::String& url, long& status);

    // The cache path of a resource name, or empty when the name is empty, absolute or climbs
    // out of the cache folder.
    static ZEPH::String cachePathOf(const ZEPH::String& cacheFolder, const ZEPH::String& name);
};
}
