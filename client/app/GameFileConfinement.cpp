#include "client/app/GameFileConfinement.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"

#include <filesystem>
#include <system_error>

namespace GameClient
{
namespace
{
// The path with every link of its existing part resolved; empty when that fails.
ZEPH::String resolvedPath(const ZEPH::String& path)
{
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(std::string(path.data(), path.size())), error);
    if (error)
        return ZEPH::String();
    const std::string text = resolved.generic_string();
    return ZEPH::String(text.data(), text.size());
}

bool resolvesInside(const ZEPH::String& path, std::initializer_list<ZEPH::String> folders)
{
    const ZEPH::String target = resolvedPath(path);
    if (target.empty())
        return false;
    for (const ZEPH::String& folder : folders)
    {
        if (folder.empty())
            continue;
        const ZEPH::String resolvedFolder = resolvedPath(folder);
        if (!resolvedFolder.empty() && ZEPH::ResourcePath::isUnder(target, resolvedFolder))
            return true;
    }
    return false;
}
}

bool GameFileConfinement::isAllowed(const ZEPH::String& path, std::initializer_list<ZEPH::String> folders,
                                    const char* function)
{
    const bool allowed = !path.empty() && path.find('\0') == ZEPH::String::npos &&
                         ZEPH::ResourcePath::isInsideAny(path, folders) && resolvesInside(path, folders);
    if (!allowed)
        ZEPH_LOG_ERROR("%s: refused path outside the game, document and temporary folders: %s", function,
                       path.c_str());
    return allowed;
}
}
