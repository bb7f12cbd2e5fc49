#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class ArchiveFactory;

// What the client tells the engine root at start-up.
struct RootConfig
{
    // The folder that holds "config", "Media" and the other engine folders.
    String rootPath;
    // Where "ResCache" goes; the root folder when empty.
    String cacheBase;
    // The key-value resource configuration (sections are resource groups).
    String resourceConfigFile;
    // The JSON engine configuration.
    String engineConfigFile;
    // Loading work runs at once on the main thread; the root leaves the log alone.
    bool synchronous = false;
    bool fixedAspect = false;
    // Height divided by width, used while fixedAspect is on.
    float aspectRatio = 0.0f;
    std::uint64_t windowValue = 0;
    // Registered after the built-in factories, in order; owned by the client.
    std::vector<ArchiveFactory*, SA<ArchiveFactory*>> extraArchiveFactories;
    // The game's resource location, for example "g1001".
    String resourceLocation;
    String downloadLocation;
    // The resource store's address ("resUploadUrl"); downloads are refused while it is empty.
    String resourceUploadUrl;
    // The signing service of the game-folder packer.
    String signUrl;
    bool lowMemory = false;
};
}
