// A "RenderQueueDefine.json" as the engine media or a game ships it.
#include "engine/scenerender/RenderQueueDefine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ZEPH::String> names;
    ZEPH::readRenderQueueDefine(reinterpret_cast<const char*>(data), size, names);
    return 0;
}
