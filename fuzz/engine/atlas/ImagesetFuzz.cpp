// An ".imageset" file as a game package ships it.
#include "engine/atlas/AtlasManager.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::AtlasManager::Atlas atlas;
    ZEPH::AtlasManager::parseImageset(reinterpret_cast<const char*>(data), size, atlas);
    return 0;
}
