/*
 * Lets a game add its own shader program definitions to the engine's, with a folder check ahead of
 * any loading.
 */
#include "engine/root/Root.h"

#include "engine/log/Log.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/ResourcePath.h"

namespace ZEPH
{
bool Root::loadGameShaders(const String& path)
{
    if (!ResourcePath::isInsideAny(path, {getGamePath(), getRootPath(), getResourceCachePath()}))
    {
        ZEPH_LOG_ERROR("loadGameShaders refused a path outside the game, root and cache folders: %s", path.c_str());
        return false;
    }
    // Without a manager, the answer is the same as for a file that can't be opened: one log line
    // and false.
    ShaderProgramManager* programs = ShaderProgramManager::current();
    if (programs == nullptr || !programs->loadFromFile(path, false))
    {
        ZEPH_LOG_ERROR("loadGameShaders error: not found res %s", path.c_str());
        return false;
    }
    return true;
}
}
