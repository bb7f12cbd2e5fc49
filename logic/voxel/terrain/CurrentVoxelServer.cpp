/*
 * Looks the server up through the scene's link on each call, giving null when any step is missing.
 */
#include "logic/voxel/terrain/CurrentVoxelServer.h"

#include "logic/instance/Scene.h"

namespace QUADRON
{
VoxelServer* currentVoxelServer()
{
    const SceneWorldLink& link = Scene::getWorldLink();
    World* world = link.current != nullptr ? link.current() : nullptr;
    return world != nullptr && link.voxelServer != nullptr ? link.voxelServer(*world) : nullptr;
}
}
