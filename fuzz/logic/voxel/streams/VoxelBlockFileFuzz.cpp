// A single-block file of the older layout as a game package delivers it, read by the block
// files into a buffer of the meta file's depths.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("blocks/lod0/0.0.0.vxb", data, size);
    ZEPH::Ref<QUADRON::VoxelStreamBlockFiles> stream = folder.stream();
    if (stream->loadMeta() != QUADRON::VoxelStreamBlockFiles::META_OK)
        return 0;
    QUADRON::VoxelBuffer buffer;
    buffer.create(16, 16, 16);
    stream->loadBlockData(buffer, ZEPH::Vector3i(0, 0, 0));
    return 0;
}
