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
    if (!allowed)
    {
        ZEPH_LOG_ERROR("%s: refused path outside the game, root and cache folders: %s", function, path.c_str());
        return false;
    }
    systemPath = ResourcePath::systemPath(path);
    return true;
}
}
