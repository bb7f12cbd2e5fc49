#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "engine/memory/String.h"
#include "logic/instance/Instance.h"
#include "logic/voxel/VoxelDataMap.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/VoxelMeshMap.h"
#include "logic/voxel/streams/VoxelStream.h"

#include <functional>
#include <unordered_map>
#include <vector>

namespace QUADRON
{
// The smooth terrain of a map scene: the node that holds the terrain's name (its folder under
// "terrain/"), its block stream, its voxel data map and, in a played game, the block meshes
// loaded from the terrain mesh file instead of being meshed.
class VoxelTerrain : public Instance
{
public:
    using LoadedMeshes = std::unordered_map<ZEPH::Vector3i, std::vector<VoxelMeshSurface>, ZEPH::BlockPositionHash>;
    // Told of each terrain made (true) and of each going (false): the client's drawing follows.
    using LifeListener = std::function<void(VoxelTerrain& terrain, bool made)>;

    explicit VoxelTerrain(const ZEPH::String& name = ZEPH::String());
    // Its blocks hold the data map: cleared first.
    ~VoxelTerrain() override;

    static void setLifeListener(LifeListener listener);

    // The instance as a voxel terrain when it is one, else null.
    static VoxelTerrain* fromInstance(Instance* instance) { return dynamic_cast<VoxelTerrain*>(instance); }

    const ZEPH::Ref<VoxelStream>& getStream() const { return m_pStream; }
    void setStream(ZEPH::Ref<VoxelStream> stream) { m_pStream = std::move(stream); }
    const ZEPH::Ref<VoxelDataMap>& getDataMap() const { return m_pDataMap; }
    const ZEPH::Ref<VoxelMeshMap>& getMeshMap() const { return m_pMeshMap; }

    // The block's collider in the scene whose terrain this is (through its world's terrain mesh
    // manager); with removeData also the block's stored meshes.
    void removeBlockCollision(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData);
    // The mesh blocks with geometry inside the frustum, in the octree's order.
    void cullMeshBlocks(const ZEPH::Frustum& frustum, std::vector<VoxelMeshBlock*>& out)
    {
        m_pMeshMap->collect_visible_blocks(frustum, out);
    }

    ZEPH::String m_name;
    // Whether the block meshes come from m_loadedMeshes (by mesh-block position) rather than
    // from the mesher.
    bool m_bMeshesLoaded = false;
    LoadedMeshes m_loadedMeshes;

private:
    ZEPH::Ref<VoxelStream> m_pStream;
    ZEPH::Ref<VoxelDataMap> m_pDataMap;
    ZEPH::Ref<VoxelMeshMap> m_pMeshMap;
};
}
