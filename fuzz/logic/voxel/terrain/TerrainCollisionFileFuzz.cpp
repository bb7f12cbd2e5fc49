// A terrain's "collision.xcs" as a game package delivers it: read by the terrain mesh stream
// through the terrain's block files. What was read is written as version 3, which must read
// back and write the same bytes again.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
std::string fileBytes(const ZEPH::String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("collision.xcs", data, size);
    ZEPH::Ref<QUADRON::VoxelStreamBlockFiles> files = folder.stream();
    if (!files)
        return 0;
    QUADRON::TerrainMeshDataStream stream(files->getGamePath() + "terrain/fuzz/collision.xcs");
    QUADRON::TerrainMeshData entry;
    if (!stream.readData(entry, *files))
        return 0;
    if (!stream.writeData(entry))
        std::abort();
    const std::string written = fileBytes(stream.getPath());
    QUADRON::TerrainMeshData again;
    if (!stream.readData(again, *files) ||
        !stream.writeData(again) || fileBytes(stream.getPath()) != written)
        std::abort();
    return 0;
}
