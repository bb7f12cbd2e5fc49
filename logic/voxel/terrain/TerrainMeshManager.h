#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/String.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/terrain/TerrainBlockShape.h"
#include "logic/voxel/terrain/TerrainMeshData.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
class NavigationGeometry;
}

namespace QUADRON
{
class InstanceCollider;
class Scene;

// The world's store of smooth-terrain meshes by terrain key (the terrain's name): each terrain's
// block meshes and merged collision mesh, read from and written to its "collision.xcs", the
// block shapes, and the static collider of each block in each scene's physics world. A played
// game takes its terrain collision from the file; in the editor each re-meshed block's collider
// follows at once. Main thread only; updateTerrainBlockData alone takes the lock.
class TerrainMeshManager
{
public:
    using ShapeMap = std::map<ZEPH::Vector3i, TerrainBlockShape>;
    using ColliderMap = std::map<ZEPH::Vector3i, std::shared_ptr<InstanceCollider>>;

    // Destroyed after the physics worlds that still hold its colliders, or once the colliders
    // were removed: it deletes them without reaching any scene.
    TerrainMeshManager();
    ~TerrainMeshManager();
    TerrainMeshManager(const TerrainMeshManager&) = delete;
    TerrainMeshManager& operator=(const TerrainMeshManager&) = delete;

    // Reads the key's file the first time, hands a client's terrain its loaded meshes, and makes
    // the colliders of every loaded block in the scene.
    void loadTerrainMesh(const ZEPH::String& key, Scene* scene);
    // Keeps the block's collision surface of the mesher's surfaces (terrainCollisionSurface) as
    // its sub-mesh 0 (outside the editor only for a block without a shape yet); in the editor the
    // block's collider follows, taking the shape premade from that surface when there is one.
    void updateTerrainBlockData(const ZEPH::String& key, const ZEPH::Vector3i& blockKey,
                                const std::vector<VoxelMeshSurface>& output, Scene* scene,
                                const TerrainBlockShape* premade = nullptr);
    // Makes or refreshes the block's collider and shape in the scene. A sub-mesh 0 with an index
    // that names no position gets no collider (an ERROR line; a former collider goes). In the
    // editor a premade shape (of sub-mesh 0, the winding kept) is taken instead of making one.
    void updateCollider(const ZEPH::String& key, const ZEPH::Vector3i& blockKey, const TerrainBlockMeshes& meshes,
                        Scene* scene, const TerrainBlockShape* premade = nullptr);
    // Every block collider of the scene.
    void removeCollisionObject(Scene* scene);
    // The block's collider in the scene; with removeData also the block's meshes of the key.
    void removeCollisionObject(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData, const ZEPH::String& key);
    // The scene's block colliders and every block of the key; the merged mesh and shapes stay.
    void removeCollisionObjectAndData(const ZEPH::String& key, Scene* scene);
    // Simplifies every dirty entry, writes every entry, clears the dirty flags.
    void saveAll();
    // The entry as the key's "collision.xcs" in the game folder (version 3).
    bool save(const ZEPH::String& key, const TerrainMeshData& entry);
    // Rebuilds the merged collision mesh from sub-mesh 0 of every block.
    static void simplifyCollision(TerrainMeshData& entry);
    // Appends the key's merged collision mesh with each triangle's winding reversed; false when
    // the key has no entry or there is no mesh.
    bool fillNavigationGeometry(ZEPH::NavigationGeometry* mesh, const ZEPH::String& key);

    // Null when the key or scene has none; nothing is created.
    TerrainMeshData* findEntry(const ZEPH::String& key);
    const ShapeMap* findShapes(const ZEPH::String& key) const;
    const ColliderMap* findColliders(Scene* scene) const;

private:
    // Takes every collider of the map out of the scene's physics world and deletes it.
    static void removeColliders(Scene* scene, ColliderMap& colliders);
    void buildLoadedMeshes(const TerrainMeshData& entry, Scene* scene);
    static ZEPH::String filePath(const ZEPH::String& gamePath, const ZEPH::String& key);

    std::map<ZEPH::String, TerrainMeshData> m_entries;
    std::map<ZEPH::String, ShapeMap> m_shapes;
    std::map<Scene*, ColliderMap> m_colliders;
    std::mutex m_lock;
};
}
