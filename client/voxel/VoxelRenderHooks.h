#pragma once

namespace QUADRON
{
// Mesh blocks build their renderables through the voxel render manager, which follows the
// terrains made and gone and hears the client scene's quality changes.
void installVoxelRenderHooks();
}
