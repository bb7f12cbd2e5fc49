/*
 * Holds the interface's one out-of-line definition, its virtual destructor.
 */
#include "logic/voxel/VoxelServer.h"

namespace QUADRON
{
VoxelServer::~VoxelServer() = default;
}
