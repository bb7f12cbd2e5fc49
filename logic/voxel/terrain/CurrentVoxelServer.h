#pragma once

namespace QUADRON
{
class VoxelServer;

// The running world's voxel server; null without a world or while the world has none.
VoxelServer* currentVoxelServer();
}
