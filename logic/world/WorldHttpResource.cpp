/*
 * Answers a resource request from the disk cache when a file for that name opens, and otherwise
 * downloads base + name and stores a 2xx body for the next call.
 */
#include "engine/log/Log.h"
#include "engine/resource/ResourceRootPaths.h"
#include "logic/world/HttpResourceFetch.h"
#include "logic/world/World.h"
#include "platform/fs/DurableFile.h"

#include <fstream>
#include <sstream>

namespace QUADRON
{
ZEPH::String World::httpGetResource(const ZEPH::String& base, const ZEPH::String& name)
{
    const ZEPH::ResourceRootPaths* folders = ZEPH::ResourceRootPaths::current();
    const ZEPH::String cacheFolder = folders != nullptr ? folders->getResourceCachePath() : ZEPH::String();
    const ZEPH::String cachePath = HttpResourceFetch::cachePathOf(cacheFolder, name);
    if (cachePath.empty())
    {
        ZEPH_LOG_ERROR("httpGetResource: refused the resource name %s: it leaves the cache folder", name.c_str());
        return ZEPH::String();
    }
    {
        std::ifstream cached(cachePath.c_str(), std::ios::binary);
        // A file that opens is the answer, even an empty one. The path is built from the name
        // alone, so base plays no part in a hit.
        if (cached)
        {
            std::ostringstream text;
            text << cached.rdbuf();
            return ZEPH::String(text.str());
        }
    }
    long status = 0;
    const ZEPH::String body = HttpResourceFetch::get(base + name, status);
    // Any other status, such as 404, still hands its body to the caller but leaves the cache
    // untouched, so the next call downloads again.
    if (status < 200 || status > 299)
        return body;
    // Never written in place: a cut write would be read back as the resource at the next call.
    if (!Platform::DurableFile::replace(std::string_view(cachePath), body.data(), body.size()))
        ZEPH_LOG_ERROR("httpGetResource: could not keep %s in the cache", name.c_str());
    return body;
}
}
