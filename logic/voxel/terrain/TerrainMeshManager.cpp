/*
 * Keeps the collision meshes of terrain blocks by terrain key and turns them into static
 * colliders, one set for each scene. Block meshes come from a file through loadTerrainMesh or from
 * the mesher through updateTerrainBlockData; the first, and in the editor also the second, goes on
 * to updateCollider, which makes the shape and places the collider. Shapes are held by key and
 * block alone, so scenes can share them. saveAll merges the blocks of changed entries into one
 * simplified mesh, which is written out and also feeds fillNavigationGeometry.
 */
#include "logic/voxel/terrain/TerrainMeshManager.h"

#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/navigation/NavigationGeometry.h"
#include "engine/resource/ResourceRootPaths.h"
#include "logic/instance/Scene.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/InstanceCollider.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/streams/VoxelStreamBlockFiles.h"
#include "logic/voxel/terrain/CollisionMeshSimplifier.h"
#include "logic/voxel/terrain/TerrainCollisionSurface.h"
#include "logic/voxel/terrain/VoxelTerrain.h"
#include "logic/voxel/terrain/streams/TerrainMeshDataStream.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

#include <deque>

namespace QUADRON
{
namespace
{
bool isClientScene(const Scene& scene)
{
    const SceneWorldLink& link = Scene::getWorldLink();
    return scene.getWorld() != nullptr && link.isClient != nullptr && link.isClient(*scene.getWorld());
}
}

TerrainMeshManager::TerrainMeshManager() = default;
TerrainMeshManager::~TerrainMeshManager() = default;

// The game path must bring its own trailing separator, as none is added: "games/a/" and key "t1"
// give "games/a/terrain/t1/collision.xcs".
ZEPH::String TerrainMeshManager::filePath(const ZEPH::String& gamePath, const ZEPH::String& key)
{
    return gamePath + "terrain/" + key + "/" + "collision.xcs";
}

void TerrainMeshManager::loadTerrainMesh(const ZEPH::String& key, Scene* scene)
{
    ZEPH_PROFILE_NAMED("QUADRON::TerrainMeshManager::loadTerrainMesh");
    VoxelTerrain* terrain = scene != nullptr ? VoxelTerrain::fromInstance(scene->getTerrain(false)) : nullptr;
    if (terrain == nullptr)
    {
        ZEPH_LOG_ERROR("TerrainMeshManager::loadTerrainMesh terrain is null");
        return;
    }
    const auto* files = dynamic_cast<const VoxelStreamBlockFiles*>(terrain->getStream().get());
    if (files == nullptr)
    {
        ZEPH_LOG_ERROR("TerrainMeshManager::loadTerrainMesh stream is null");
        return;
    }
    auto found = m_entries.find(key);
    if (found == m_entries.end())
    {
        // The entry goes in before the read and stays even when the read fails, so the file is
        // tried at most once for each key and later calls, such as for a second scene, work from
        // memory.
        found = m_entries.emplace(key, TerrainMeshData()).first;
        // The stream logged why nothing was read.
        if (TerrainMeshDataStream(filePath(files->getGamePath(), key)).readData(found->second, scene))
            ZEPH_LOG_DEBUG("TerrainMeshManager::loadTerrainMesh load mesh file success");
    }
    TerrainMeshData& entry = found->second;
    if (entry.version != 0 && isClientScene(*scene))
        buildLoadedMeshes(entry, scene);
    for (const auto& [blockKey, meshes] : entry.blocks)
        if (!meshes[0].positions.empty())
            updateCollider(key, blockKey, meshes, scene);
}

// Regroups the entry's blocks by the terrain's own block position and copies each non-empty
// sub-mesh as a surface. The entry is only read, since updateCollider still needs its positions
// afterwards.
void TerrainMeshManager::buildLoadedMeshes(const TerrainMeshData& entry, Scene* scene)
{
    VoxelTerrain* terrain = VoxelTerrain::fromInstance(scene->getTerrain(true));
    if (terrain == nullptr)
        return;
    const std::uint32_t exponent = terrain->getDataMap()->get_block_size_pow2();
    VoxelTerrain::LoadedMeshes loaded;
    for (const auto& [blockKey, meshes] : entry.blocks)
    {
        // A block key is a coordinate, not a block number, and 2 is added before the shift. With
        // an exponent of 4, a key of 14 gives 16 >> 4 = 1, where 14 >> 4 alone would give 0.
        const ZEPH::Vector3i position((blockKey.x + 2) >> exponent, (blockKey.y + 2) >> exponent,
                                      (blockKey.z + 2) >> exponent);
        std::vector<VoxelMeshSurface>& surfaces = loaded[position];
        for (const TerrainSubMesh& mesh : meshes)
        {
            if (mesh.positions.empty())
                continue;
            VoxelMeshSurface& surface = surfaces.emplace_back();
            surface.positions = mesh.positions;
            surface.normals = mesh.normals;
            surface.indices = mesh.indices;
        }
    }
    ZEPH_LOG_ERROR("TerrainMeshManager::loadTerrainMesh setEnableMeshMap true");
    terrain->m_bMeshesLoaded = true;
    terrain->m_loadedMeshes = std::move(loaded);
}

void TerrainMeshManager::updateTerrainBlockData(const ZEPH::String& key, const ZEPH::Vector3i& blockKey,
                                                const std::vector<VoxelMeshSurface>& output, Scene* scene,
                                                const TerrainBlockShape* premade)
{
    // An empty output returns before anything is touched, so the block keeps its former surface
    // and the entry does not become dirty.
    if (output.empty())
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    const ShapeMap& shapes = m_shapes[key];
    const bool editor = isVoxelEditingMode();
    if (shapes.count(blockKey) != 0 && !editor)
        return;
    TerrainMeshData& entry = m_entries[key];
    entry.dirty = true;
    TerrainBlockMeshes& meshes = entry.blocks[blockKey];
    meshes[0] = terrainCollisionSurface(output);
    if (editor)
        updateCollider(key, blockKey, meshes, scene, premade);
}

void TerrainMeshManager::updateCollider(const ZEPH::String& key, const ZEPH::Vector3i& blockKey,
                                        const TerrainBlockMeshes& meshes, Scene* scene,
                                        const TerrainBlockShape* premade)
{
    if (scene == nullptr)
        return;
    PhysicsWorld* physics = scene->getPhysicsWorld();
    ColliderMap& colliders = m_colliders[scene];
    const bool editor = isVoxelEditingMode();
    // Premade shapes keep the mesher's winding, while outside the editor create is called with
    // true below, so a premade one would not match there.
    if (!editor)
        premade = nullptr;
    // A shape is premade only from a surface whose indices were checked.
    if (premade == nullptr && !TerrainBlockShape::hasValidIndices(meshes[0]))
    {
        ZEPH_LOG_ERROR("TerrainMeshManager::updateCollider block %d %d %d has an index past its %zu vertices",
                       blockKey.x, blockKey.y, blockKey.z, meshes[0].positions.size());
        // The data must stay: loadTerrainMesh calls this while iterating the entry's blocks, and
        // meshes refers into that same map, so erasing the block here would break both.
        removeCollisionObject(scene, blockKey, false, key);
        return;
    }
    std::shared_ptr<InstanceCollider>& collider = colliders[blockKey];
    const bool isNew = collider == nullptr;
    if (isNew)
        collider = makeAlignedShared<InstanceCollider>(scene->getTerrain(false), nullptr);
    // Looked up by key and block, not by scene: outside the editor a second scene finds the holder
    // filled and shares its shape. The editor sets the shape anew on every call, since the surface
    // may have changed.
    TerrainBlockShape& holder = m_shapes[key][blockKey];
    if (holder.vertexArray == nullptr || editor)
    {
        holder = premade != nullptr ? *premade : TerrainBlockShape::create(meshes[0], !editor);
        collider->setSharedShape(holder.shape);
    }
    // A new collider may meet a shape made earlier for another scene, in which case the branch
    // above did not run, so the shape is set here too. Shape and transform are in place before the
    // object enters the physics world.
    if (isNew)
    {
        collider->setSharedShape(holder.shape);
        collider->setWorldTransform(btTransform(btMatrix3x3::getIdentity(),
                                                btVector3(float(blockKey.x), float(blockKey.y), float(blockKey.z))));
        const ZEPH::WorldConfig::Values& config = ZEPH::WorldConfig::get();
        if (physics != nullptr)
        {
            if (config.useNewCollisionFiltering)
                physics->addObject(collider.get(), 1, static_cast<int>(config.collisionMatrix[0]));
            else
                physics->addObject(collider.get(), 2048, -3);
        }
        collider->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        collider->setActivationState(DISABLE_SIMULATION);
        collider->setFriction(1);
        collider->setRestitution(1);
    }
    // Runs for kept colliders as well, because a replaced shape can have other bounds than the box
    // the physics world holds for it.
    if (physics != nullptr)
        physics->updateSingleAabb(collider.get());
}

void TerrainMeshManager::removeColliders(Scene* scene, ColliderMap& colliders)
{
    PhysicsWorld* physics = scene->getPhysicsWorld();
    // Each object leaves the physics world before the map drops its reference; the other order
    // would hand the world objects that may already be deleted.
    for (auto& [blockKey, collider] : colliders)
        if (physics != nullptr)
            physics->removeObject(collider.get(), collider);
    colliders.clear();
}

void TerrainMeshManager::removeCollisionObject(Scene* scene)
{
    removeColliders(scene, m_colliders[scene]);
}

void TerrainMeshManager::removeCollisionObject(Scene* scene, const ZEPH::Vector3i& blockKey, bool removeData,
                                               const ZEPH::String& key)
{
    if (removeData)
        m_entries[key].blocks.erase(blockKey);
    const auto colliders = m_colliders.find(scene);
    if (colliders == m_colliders.end())
        return;
    const auto collider = colliders->second.find(blockKey);
    if (collider == colliders->second.end())
        return;
    if (PhysicsWorld* physics = scene->getPhysicsWorld())
        physics->removeObject(collider->second.get(), collider->second);
    colliders->second.erase(collider);
}

void TerrainMeshManager::removeCollisionObjectAndData(const ZEPH::String& key, Scene* scene)
{
    TerrainMeshData& entry = m_entries[key];
    removeColliders(scene, m_colliders[scene]);
    entry.blocks.clear();
}

void TerrainMeshManager::saveAll()
{
    // Entries that are not dirty skip the rebuild and are written with the merged mesh they
    // already hold.
    for (auto& [key, entry] : m_entries)
    {
        if (entry.dirty)
            simplifyCollision(entry);
        save(key, entry);
        entry.dirty = false;
    }
}

bool TerrainMeshManager::save(const ZEPH::String& key, const TerrainMeshData& entry)
{
    const ZEPH::ResourceRootPaths* roots = ZEPH::ResourceRootPaths::current();
    return TerrainMeshDataStream(filePath(roots != nullptr ? roots->getGamePath() : ZEPH::String(), key)).writeData(entry);
}

void TerrainMeshManager::simplifyCollision(TerrainMeshData& entry)
{
    CollisionMeshSimplifier simplifier;
    // The simplifier's queues drop objects without freeing them: these own every one.
    std::deque<CollisionMeshSimplifier::Vertex> vertices;
    // Both containers are deques because a deque keeps its elements' addresses when it grows at
    // the end; the simplifier holds raw pointers to them, which a growing vector would break.
    std::deque<CollisionMeshSimplifier::Triangle> triangles;
    for (const auto& [blockKey, meshes] : entry.blocks)
    {
        const TerrainSubMesh& mesh = meshes[0];
        // Block indices start at 0, so each is shifted by the number of vertices already gathered:
        // after a first block of 100 vertices, index 3 of the second becomes 103.
        const auto base = static_cast<std::int32_t>(simplifier.m_vertices.size());
        const ZEPH::Vector3 origin(float(blockKey.x), float(blockKey.y), float(blockKey.z));
        for (const ZEPH::Vector3& position : mesh.positions)
        {
            CollisionMeshSimplifier::Vertex& vertex = vertices.emplace_back();
            vertex.m_position = origin + position;
            simplifier.m_vertices.push_back(&vertex);
        }
        // The bound leaves out an incomplete last triangle: 7 indices give triangles at 0 and 3,
        // and the seventh is dropped.
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        {
            CollisionMeshSimplifier::Triangle& triangle = triangles.emplace_back();
            triangle.m_indices = {base + mesh.indices[t], base + mesh.indices[t + 1], base + mesh.indices[t + 2]};
            simplifier.m_triangles.push_back(&triangle);
        }
    }
    // With no vertices the merged mesh is cleared only if there are no blocks at all; blocks
    // without a collision surface leave the former merged mesh in place.
    if (simplifier.m_vertices.empty())
    {
        if (entry.blocks.empty())
        {
            entry.collisionVertices.clear();
            entry.collisionIndices.clear();
        }
        return;
    }
    // Each block was added with its own vertices, so a point that two blocks have in common is
    // there twice until the weld joins the copies.
    simplifier.weldDuplicates(false);
    simplifier.simplifyLossless(true, 0.001, 9999, true);
    entry.collisionVertices.resize(simplifier.m_vertices.size());
    entry.collisionIndices.clear();
    for (std::size_t i = 0; i < simplifier.m_vertices.size(); ++i)
        entry.collisionVertices[i] = simplifier.m_vertices[i]->m_position;
    for (const CollisionMeshSimplifier::Triangle* triangle : simplifier.m_triangles)
        entry.collisionIndices.insert(entry.collisionIndices.end(), triangle->m_indices.begin(), triangle->m_indices.end());
}

bool TerrainMeshManager::fillNavigationGeometry(ZEPH::NavigationGeometry* mesh, const ZEPH::String& key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || mesh == nullptr)
        return false;
    const TerrainMeshData& entry = found->second;
    for (const ZEPH::Vector3& vertex : entry.collisionVertices)
        mesh->addVertex(vertex);
    // Swapping the last two corners turns triangle (0, 1, 2) into (0, 2, 1).
    for (std::size_t t = 0; t + 2 < entry.collisionIndices.size(); t += 3)
        mesh->addTriangle(entry.collisionIndices[t], entry.collisionIndices[t + 2], entry.collisionIndices[t + 1]);
    return true;
}

TerrainMeshData* TerrainMeshManager::findEntry(const ZEPH::String& key)
{
    // The pointer is to the map's own element, and this class never erases an entry, so it stays
    // valid as other keys are added.
    const auto found = m_entries.find(key);
    return found != m_entries.end() ? &found->second : nullptr;
}

const TerrainMeshManager::ShapeMap* TerrainMeshManager::findShapes(const ZEPH::String& key) const
{
    const auto found = m_shapes.find(key);
    return found != m_shapes.end() ? &found->second : nullptr;
}

const TerrainMeshManager::ColliderMap* TerrainMeshManager::findColliders(Scene* scene) const
{
    const auto found = m_colliders.find(scene);
    return found != m_colliders.end() ? &found->second : nullptr;
}
}
