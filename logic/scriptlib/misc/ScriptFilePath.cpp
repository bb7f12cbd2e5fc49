#include "logic/scriptlib/misc/ScriptFilePath.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"

namespace QUADRON
{
bool ScriptFilePath::confine(const ZEPH::String& path, const char* function, std::string& systemPath)
{
    using ZEPH::ResourcePath;
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    const bool allowed =
        !path.empty() && path.find('\0') == ZEPH::String::npos &&
        (roots ? ResourcePath::isInsideAny(path, {roots->getGamePath(), roots->getRootPath(),
                                                  roots->getResourceCachePath()})
               : ResourcePath::staysInside(path));
    // An empty system path is a conversion that would change the path's parts.
    std::string converted = allowed ? ResourcePath::systemPath(path) : std::string();
    if (converted.empty())
    {
        ZEPH_LOG_ERROR("%s: refused path outside the game, root and cache folders: %s", function, path.c_str());
        return false;
    }
    systemPath = std::move(converted);
    return true;
}
}
