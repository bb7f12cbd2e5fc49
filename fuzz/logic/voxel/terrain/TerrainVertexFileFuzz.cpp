// A terrain's "terrain.vert" as a game package delivers it: read by the terrain vertex stream;
// what was read is written and must read back alike.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"
#include "logic/voxel/terrain/streams/TerrainVertexDataStream.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("terrain.vert", data, size);
    const ZEPH::String path = folder.getGamePath() + "terrain/fuzz/terrain.vert";
    QUADRON::TerrainVertexBlocks blocks;
    if (!QUADRON::TerrainVertexDataStream(path).readData(blocks))
        return 0;
    QUADRON::TerrainVertexBlocks again;
    if (!QUADRON::TerrainVertexDataStream(path).writeData(blocks) ||
        !QUADRON::TerrainVertexDataStream(path).readData(again) || again.size() != blocks.size())
        std::abort();
    for (const auto& [position, list] : blocks)
    {
        const auto& other = again[position];
        if (other.size() != list.size() ||
            (!list.empty() && std::memcmp(other.data(), list.data(), list.size() * sizeof(list[0])) != 0))
            std::abort();
    }
    return 0;
}
