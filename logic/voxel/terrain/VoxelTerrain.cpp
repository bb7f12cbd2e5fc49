#include "logic/voxel/terrain/VoxelTerrain.h"

#include "logic/instance/Scene.h"
#include "logic/voxel/terrain/TerrainMeshManager.h"

namespace QUADRON
{
namespace
{
VoxelTerrain::LifeListener& lifeListener()
{
    static VoxelTerrain::LifeListener s_listener;
    return s_listener;
}
}

void VoxelTerrain::setLifeListener(LifeListener listener)
{
    lifeListener() = std::move(listener);
}

VoxelTerrain::VoxelTerrain(const ZEPH::String& name)
    : m_name(name)
    , m_pDataMap(new VoxelDataMap())
    , m_pMeshMap(new VoxelMeshMap())
{
    if (lifeListener())
        lifeListener()(*this, true);
}

VoxelTerrain::~VoxelTerrain()
{
    if (lifeListener())
        lifeListener()(*this, false);
    m_pMeshMap->clear();
    m_pDataMap->clear();
}

void VoxelTerrain::removeBlockCollision(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData)
{
    World* world = scene != nullptr ? scene->getWorld() : nullptr;
    TerrainMeshManager* manager = world != nullptr ? Scene::getWorldLink().terrainMeshManager(*world) : nullptr;
    if (manager != nullptr)
        manager->removeCollisionObject(scene, blockKey, removeData, m_name);
}
}
