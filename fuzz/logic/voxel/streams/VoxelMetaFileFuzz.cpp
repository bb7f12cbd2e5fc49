// A terrain's "meta.vxbm" as a game package delivers it, read by the block files.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("meta.vxbm", data, size);
    folder.stream(false)->loadMeta();
    return 0;
}
