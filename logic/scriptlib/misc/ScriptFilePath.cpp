#include "logic/scriptlib/misc/ScriptFilePath.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"
#include "engine/resource/ResourceRootPaths.h"

#include <filesystem>
#include <system_error>

namespace QUADRON
{
namespace
{
// Where a relative name starts: the working folder; empty for an absolute path.
ZEPH::String startOfRelative(const ZEPH::String& path)
{
    if (std::filesystem::path(std::string(path.data(), path.size())).is_absolute())
        return ZEPH::String();
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).generic_string();
    return error ? ZEPH::String() : ZEPH::String(folder.data(), folder.size());
}
}

bool ScriptFilePath::confine(const ZEPH::String& path, const char* function, std::string& systemPath)
{
    using ZEPH::ResourcePath;
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    const bool textAllowed =
        !path.empty() && path.find('\0') == ZEPH::String::npos &&
        (roots ? ResourcePath::isInsideAny(path, {roots->getGamePath(), roots->getRootPath(),
                                                  roots->getResourceCachePath(), roots->getWriteableFolder()})
               : ResourcePath::staysInside(path));
    // An empty system path is a conversion that would change the path's parts.
    std::string converted = textAllowed ? ResourcePath::systemPath(path) : std::string();
    // A link inside a folder must not lead out of it: the file the system call reaches counts.
    const ZEPH::String reached(converted.data(), converted.size());
    const ZEPH::String start = startOfRelative(reached);
    if (!converted.empty() &&
        !(roots ? ResourcePath::resolvesInsideAny(reached, {roots->getGamePath(), roots->getRootPath(),
                                                            roots->getResourceCachePath(),
                                                            roots->getWriteableFolder(), start})
                : ResourcePath::resolvesInsideAny(reached, {start})))
        converted.clear();
    if (converted.empty())
    {
        ZEPH_LOG_ERROR("%s: refused path outside the game, root and cache folders: %s", function, path.c_str());
        return false;
    }
    systemPath = std::move(converted);
    return true;
}
}
