/*
 * Decides whether a test texture loads: its file must exist under the current game path, and
 * without root paths loading fails.
 */
#include "tests/client/scene/LightBakeTestSupport.h"

#include "engine/resource/ResourceRootPaths.h"

#include <filesystem>

namespace LightBakeTest
{
bool FileTexture::loadImpl()
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    if (roots == nullptr)
        return false;
    return std::filesystem::exists(std::string(roots->getGamePath().c_str()) + "/" + getName().c_str());
}
}
