// A chunk file of a terrain as a game package delivers it: loaded by the block files, then
// the blocks of the chunk's first corner decoded from what it held.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("blocks/lod0/0.0.0.chunk", data, size);
    ZEPH::Ref<QUADRON::VoxelStreamBlockFiles> stream = folder.stream();
    for (std::int32_t i = 0; i < 8; ++i)
    {
        ZEPH::Ref<QUADRON::VoxelBuffer> buffer(new QUADRON::VoxelBuffer());
        buffer->create(16, 16, 16);
        stream->emerge_block(buffer, ZEPH::Vector3i(i & 1, (i >> 1) & 1, i >> 2) * 16, 0);
    }
    return 0;
}
