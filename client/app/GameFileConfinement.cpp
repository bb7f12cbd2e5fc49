#include "client/app/GameFileConfinement.h"

#include "engine/log/Log.h"
#include "engine/resource/ResourcePath.h"

namespace GameClient
{
bool GameFileConfinement::isAllowed(const ZEPH::String& path, std::initializer_list<ZEPH::String> folders,
                                    const char* function)
{
    const bool allowed = !path.empty() && path.find('\0') == ZEPH::String::npos &&
                         ZEPH::ResourcePath::isInsideAny(path, folders) &&
                         ZEPH::ResourcePath::resolvesInsideAny(path, folders);
    if (!allowed)
        ZEPH_LOG_ERROR("%s: refused path outside the game, document and temporary folders: %s", function,
                       path.c_str());
    return allowed;
}
}
