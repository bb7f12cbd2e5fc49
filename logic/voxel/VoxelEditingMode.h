#pragma once

namespace QUADRON
{
// Whether the world is in editing mode, as the world answers it: the voxel code lies below the
// world, so the world installs the question at its construction. False while none is installed.
using VoxelEditingModeQuery = bool (*)();
void setVoxelEditingModeQuery(VoxelEditingModeQuery query);
bool isVoxelEditingMode();
}
