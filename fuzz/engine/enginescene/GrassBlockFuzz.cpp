// A zone's block of the grass file as the stream thread reads it: the record count, then the
// records widened into the three detail levels. A block is taken whole or not at all; every
// index of a level addresses one of that level's vertices.
#include "engine/enginescene/GrassRenderer.h"
#include "engine/stream/MemoryDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    std::vector<std::uint8_t> file(data, data + size);
    ZEPH::MemoryDataStream stream(file.data(), file.size(), false, true);
    std::uint32_t count = 0;
    std::memcpy(&count, file.data(), sizeof(count));
    stream.skip(4);
    ZEPH::GrassRenderer renderer;
    renderer.setHeightOffset(10.0f);
    const bool loaded = renderer.loadRecords(stream, count);
    for (std::int32_t detail = 0; detail < 3; ++detail)
    {
        const ZEPH::GrassRenderer::Level& level = renderer.getLevel(detail);
        if (!loaded && (!level.vertices.empty() || !level.indices.empty()))
            __builtin_trap();
        for (const std::uint16_t index : level.indices)
            if (index >= level.vertexCount())
                __builtin_trap();
    }
    for (std::int32_t wanted = 0; wanted < 4; ++wanted)
        renderer.buildBuffers(count, wanted);
    return 0;
}
