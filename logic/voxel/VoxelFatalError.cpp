/*
 * Logs the reason first, so it is recorded even if the exception goes uncaught.
 */
#include "logic/voxel/VoxelFatalError.h"

#include "engine/log/Log.h"

namespace QUADRON
{
void raiseVoxelFatalError(const char* reason)
{
    ZEPH_LOG_ERROR("%s", reason);
    throw VoxelFatalError(reason);
}
}
