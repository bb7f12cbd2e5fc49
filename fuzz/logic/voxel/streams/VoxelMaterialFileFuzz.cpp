// A terrain's "usedMaterial.vxmat" as a game package delivers it, read by a game's block files.
#include "fuzz/logic/voxel/streams/VoxelTerrainFuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VoxelTerrainFuzzFolder& folder = VoxelTerrainFuzzFolder::get();
    folder.write("usedMaterial.vxmat", data, size);
    folder.stream(false);
    return 0;
}
