/*
 * Keeps one collision record and one triangle shape per mesh name and passes changes of mesh files
 * on to the live parts. A request for a scaled shape gets the record from the map or the cache
 * file, builds the Bullet shape on first use and wraps it with the caller's scale. A built shape
 * reads the record's vertex and index lists in place, so new geometry always comes as a new record
 * and the old lists stay untouched. File events drop both cached entries of the name and make its
 * parts reload or unload.
 */
#include "logic/csg/MeshPartManager.h"

#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/monitor/ResourceMonitor.h"
#include "engine/util/PathUtil.h"
#include "logic/csg/MeshPart.h"
#include "logic/csg/MeshPartCollisionStream.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/world/World.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <vector>

namespace QUADRON
{
namespace
{
bool writingAllowed()
{
    const World* world = World::get();
    return (world != nullptr && world->checkEditor(-1)) || ZEPH::WorldConfig::get().forceWriteVHACDData;
}

void replaceAll(ZEPH::String& text, const ZEPH::String& from, const ZEPH::String& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again and the loop ends.
    for (std::size_t at = text.find(from); at != ZEPH::String::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool indicesNameVertices(const CollisionInfo& record)
{
    for (const std::int32_t index : record.indices)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= record.vertices.size())
            return false;
    }
    return true;
}

// A btScaledBvhTriangleMeshShape that keeps the shared shape, its array and its record alive.
std::shared_ptr<btCollisionShape> scaledShapeOver(const StaticMeshShapeInfo& info, const ZEPH::Vector3& scale)
{
    // Bullet's scaled shape holds only a plain pointer to its child. The copy of info captured by
    // the deleter is what owns the child, and it is released after the delete has run.
    auto* scaled = new btScaledBvhTriangleMeshShape(info.shape.get(), toBullet(scale));
    return std::shared_ptr<btCollisionShape>(scaled, [info](btCollisionShape* shape) { delete shape; });
}
}

MeshPartManager::MeshPartManager(ZEPH::String rootPath) : m_strRootPath(std::move(rootPath))
{
    // Without a running monitor no listener is added, and the caches change only through direct
    // calls.
    if (ZEPH::ResourceMonitor* monitor = ZEPH::ResourceMonitor::Instance())
        monitor->addListener("mesh", &MeshPartManager::onResourceChange);
}

void MeshPartManager::onResourceChange(const ZEPH::ResourceChangeEvent& event)
{
    // The listener is a static function, so it looks up the current manager at each event instead
    // of holding a pointer to one that may have been replaced.
    MeshPartManager* manager = Instance();
    if (manager == nullptr)
        return;
    // The monitor reports files that lie directly in a resource location, whose mesh name is
    // their file name.
    if (event.type == ZEPH::Removed)
        manager->onMeshFileRemoved(event.fileName);
    else
        manager->onMeshFileChanged(event.name, event.fileName);
}

StaticMeshShapeInfo& MeshPartManager::getShapeInfo(const ZEPH::String& mesh) { return m_shapes[mesh]; }

std::shared_ptr<CollisionInfo>& MeshPartManager::recordOf(const ZEPH::String& mesh)
{
    // The returned reference is to the map's own pointer, so assigning to it swaps the record for
    // later callers while holders of the old one keep theirs.
    std::shared_ptr<CollisionInfo>& record = m_collisionInfos[mesh].record;
    if (!record)
        record = std::make_shared<CollisionInfo>();
    return record;
}

const CollisionInfo& MeshPartManager::findCollisionInfo(const ZEPH::String& mesh) const
{
    static const CollisionInfo s_none;
    const auto found = m_collisionInfos.find(mesh);
    return found != m_collisionInfos.end() ? *found->second.record : s_none;
}

const CollisionInfo& MeshPartManager::getCollisionInfo(const ZEPH::String& mesh)
{
    const auto found = m_collisionInfos.find(mesh);
    // Only a loaded record skips the disk. One that is kept but not loaded has its file tried
    // again at each call.
    if (found != m_collisionInfos.end() && found->second.record->loaded)
        return *found->second.record;
    const ZEPH::String path = collisionFilePath(mesh);
    CollisionInfo read;
    const bool readFile = !path.empty() && MeshPartCollisionDataStream(path).readData(read);
    // A name with neither record nor file keeps none: each name a script gives its parts would
    // otherwise stay here for the manager's life.
    if (!readFile && found == m_collisionInfos.end())
        return findCollisionInfo(mesh);
    std::shared_ptr<CollisionInfo>& record = recordOf(mesh);
    // A record a shape may read is never written into: the file's data makes a new one.
    if (readFile)
        record = std::make_shared<CollisionInfo>(std::move(read));
    // A record without vertices stays not loaded. One that already had vertices counts as loaded
    // from here on, even when no file could be read.
    record->loaded = !record->vertices.empty();
    return *record;
}

void MeshPartManager::saveCollisionInfo(const ZEPH::String& mesh, const CollisionInfo& record)
{
    if (!record.loaded)
    {
        deleteCacheFile(mesh);
        return;
    }
    // The stored record keeps its own loaded flag and takes only the geometry. For a name new to
    // the map the flag is therefore false, and the next getCollisionInfo tries the file before it
    // falls back on this geometry.
    std::shared_ptr<CollisionInfo>& stored = recordOf(mesh);
    auto replaced = std::make_shared<CollisionInfo>(record);
    replaced->loaded = stored->loaded;
    stored = std::move(replaced);
    const ZEPH::String path = collisionFilePath(mesh);
    if (!path.empty() && writingAllowed())
        MeshPartCollisionDataStream(path).writeData(record);
}

void MeshPartManager::addLocalCollisionInfo(const ZEPH::String& mesh, CollisionInfo record)
{
    keepLocalRecord(mesh, std::move(record), LUA_REGISTER::NativeCharge());
}

void MeshPartManager::addLocalCollisionInfo(lua_State* L, const ZEPH::String& mesh, CollisionInfo record)
{
    // A name that already has an entry returns before anything is charged, so repeating a call
    // costs the script nothing.
    if (m_collisionInfos.contains(mesh))
        return;
    // The estimate covers the map entry, the name and both lists: 8 vertices and 36 indices add 8
    // * 12 + 36 * 4 = 240 bytes to the fixed sizes and the name's length.
    const std::size_t bytes = sizeof(CollisionInfo) + sizeof(std::pair<const ZEPH::String, KeptRecord>) + mesh.size() +
                              record.vertices.size() * sizeof(ZEPH::Vector3) + record.indices.size() * sizeof(std::int32_t);
    // Taken before the record is kept: a refusal raises out of here.
    LUA_REGISTER::NativeCharge charge =
        LUA_REGISTER::NativeCharge::take(L, bytes, LUA_REGISTER::NativeCharge::EndedBy::Owner);
    keepLocalRecord(mesh, std::move(record), std::move(charge));
}

void MeshPartManager::keepLocalRecord(const ZEPH::String& mesh, CollisionInfo record,
                                      LUA_REGISTER::NativeCharge scriptCharge)
{
    KeptRecord& kept = m_collisionInfos[mesh];
    // The first record wins: a later one for the same name is dropped together with the charge
    // passed in.
    if (kept.record)
        return;
    record.reserved = 0.0f;
    // Marked loaded whatever it holds, so getCollisionInfo returns this record and does not look
    // for a file.
    record.loaded = true;
    kept.record = std::make_shared<CollisionInfo>(std::move(record));
    kept.scriptCharge = std::move(scriptCharge);
}

std::shared_ptr<btCollisionShape> MeshPartManager::createScaledMeshShape(const ZEPH::String& mesh,
                                                                         const ZEPH::Box& meshBox,
                                                                         const ZEPH::Vector3& scale)
{
    const auto built = m_shapes.find(mesh);
    // An entry may exist without a shape, since getShapeInfo creates empty ones; that counts as
    // not built. Once a shape exists, meshBox is ignored and only the scale differs between calls.
    if (built == m_shapes.end() || !built->second.shape)
    {
        // Nothing is kept for a mesh without triangles.
        if (getCollisionInfo(mesh).indices.size() < 3)
            return nullptr;
        // getCollisionInfo has just found indices, so the record is in the map and recordOf does
        // not create an empty one. The shared pointer keeps the lists alive while Bullet points
        // into them.
        const std::shared_ptr<const CollisionInfo> record = recordOf(mesh);
        if (!indicesNameVertices(*record))
        {
            ZEPH_LOG_ERROR("collision data of mesh %s has indices past its %zu vertices", mesh.c_str(),
                           record->vertices.size());
            return nullptr;
        }
        StaticMeshShapeInfo& info = getShapeInfo(mesh);
        btIndexedMesh part;
        // Whole triangles only: 7 indices give 7 / 3 = 2 triangles and the last index is left out.
        part.m_numTriangles = static_cast<int>(record->indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(record->indices.data());
        // Three 4-byte indices per triangle; the vertex stride below is likewise three 4-byte
        // floats. Bullet steps through the lists by these strides, so they must match the element
        // types of the record.
        part.m_triangleIndexStride = 12;
        part.m_numVertices = static_cast<int>(record->vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(record->vertices.data());
        part.m_vertexStride = 12;
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        auto meshInterface = makeAlignedShared<btTriangleIndexVertexArray>();
        meshInterface->addIndexedMesh(part, PHY_INTEGER);
        // The box is moved to lie about its own centre: an x range of 2 to 6 has centre 4 and
        // becomes -2 to 2. It must be set before the shape is constructed, because the constructor
        // takes its bounds from it instead of scanning the vertices.
        const ZEPH::Vector3 centre = (meshBox.vMin + meshBox.vMax) * 0.5f;
        meshInterface->setPremadeAabb(toBullet(meshBox.vMin - centre), toBullet(meshBox.vMax - centre));
        // Stock Bullet casts rays only against a built hierarchy: build it with the shape.
        info.shape = makeAlignedShared<btBvhTriangleMeshShape>(meshInterface.get(), true, true);
        // The Bullet shape refers to the array by plain pointer, and the array to the record's
        // lists, so all three are stored together.
        info.meshInterface = std::move(meshInterface);
        info.record = record;
        return scaledShapeOver(info, scale);
    }
    return scaledShapeOver(built->second, scale);
}

void MeshPartManager::registerMeshPart(MeshPart* part)
{
    if (part != nullptr)
        m_liveParts.insert(part);
}

void MeshPartManager::unregisterMeshPart(MeshPart* part) { m_liveParts.erase(part); }

void MeshPartManager::onMeshFileChanged(const ZEPH::String& path, const ZEPH::String& mesh)
{
    if (!ZEPH::PathUtil::IsFileExist(path))
    {
        onMeshFileRemoved(mesh);
        return;
    }
    // The caches go first, so that a part refreshed below cannot pick up the old record or shape.
    eraseMeshCaches(mesh);
    // A refresh may destroy or create parts: walk a copy and skip the ones gone meanwhile.
    const std::vector<MeshPart*> parts(m_liveParts.begin(), m_liveParts.end());
    for (MeshPart* part : parts)
    {
        // The set is asked before the pointer is followed: a part destroyed by an earlier refresh
        // is still in the copy but no longer in the set.
        if (m_liveParts.count(part) != 0 && part->mesh() == mesh)
        {
            part->setReloadRequested(true);
            part->refreshMeshData();
        }
    }
}

void MeshPartManager::onMeshFileRemoved(const ZEPH::String& mesh)
{
    bool used = false;
    const std::vector<MeshPart*> parts(m_liveParts.begin(), m_liveParts.end());
    for (MeshPart* part : parts)
    {
        if (m_liveParts.count(part) != 0 && part->mesh() == mesh)
        {
            part->unloadMesh();
            used = true;
        }
    }
    // With no live part using the mesh, its cache file stays on disk; the entries in memory are
    // dropped in either case.
    if (used)
        deleteCacheFile(mesh);
    eraseMeshCaches(mesh);
}

void MeshPartManager::eraseMeshCaches(const ZEPH::String& mesh)
{
    // Dropping the entry also gives up the script charge stored with it. Shapes already handed out
    // go on working through their own copies.
    m_collisionInfos.erase(mesh);
    m_shapes.erase(mesh);
}

ZEPH::String MeshPartManager::collisionFilePath(const ZEPH::String& mesh) const
{
    // Refused names give an empty path, which callers take as having no cache file; the mesh can
    // still have a record in memory.
    if (mesh.size() > MaxMeshNameLength || mesh.find("..") != ZEPH::String::npos ||
        mesh.find('\\') != ZEPH::String::npos || mesh.find('\0') != ZEPH::String::npos)
        return ZEPH::String();
    ZEPH::String name = mesh;
    // Slashes become underscores, so the file lies directly in the cache folder and no subfolders
    // are needed. A name of just ".mesh" ends up empty and is refused below.
    replaceAll(name, "/", "_");
    replaceAll(name, ".mesh", "");
    if (name.empty())
        return ZEPH::String();
    return ZEPH::PathUtil::Join(m_strRootPath, "meshpart_collision/", name);
}

void MeshPartManager::deleteCacheFile(const ZEPH::String& mesh) const
{
    const ZEPH::String path = collisionFilePath(mesh);
    if (!path.empty() && ZEPH::PathUtil::IsFileExist(path))
        ZEPH::PathUtil::DelFile(path);
}
}
