#pragma once

namespace QUADRON
{
// Mesh blocks build their renderables through the voxel render manager, which also hears the
// client scene's quality changes.
void installVoxelRenderHooks();
}
