#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/script/NativeCharge.h"
#include "engine/util/Singleton.h"
#include "logic/csg/CollisionInfo.h"

#include <map>
#include <memory>
#include <set>

class btBvhTriangleMeshShape;
class btCollisionShape;
class btTriangleIndexVertexArray;
struct lua_State;

namespace ZEPH
{
struct ResourceChangeEvent;
}

namespace QUADRON
{
class MeshPart;

// The triangle shape shared by the parts of one mesh and what it reads: the array over the
// record's lists and the record itself. Each scaled shape handed to a body holds a copy, so
// erasing the mesh's caches never frees what a live body reads.
struct StaticMeshShapeInfo
{
    std::shared_ptr<btBvhTriangleMeshShape> shape;
    std::shared_ptr<btTriangleIndexVertexArray> meshInterface;
    std::shared_ptr<const CollisionInfo> record;
};

// What every mesh part of one mesh name shares: the collision record (kept in a cache file under
// "meshpart_collision/" of the root path) and the triangle shape built from it; and the set of
// live mesh parts that a changed or removed mesh file reaches. Main thread only.
class MeshPartManager : public ZEPH::Singleton<MeshPartManager>
{
public:
    // Cache files are made only for names of at most this length.
    static constexpr std::size_t MaxMeshNameLength = 512;

    // Listens to changes of "mesh" files when the resource monitor runs.
    explicit MeshPartManager(ZEPH::String rootPath);
    virtual ~MeshPartManager() = default;
    MeshPartManager(const MeshPartManager&) = delete;
    MeshPartManager& operator=(const MeshPartManager&) = delete;

    // Created empty when absent.
    StaticMeshShapeInfo& getShapeInfo(const ZEPH::String& mesh);
    // Read from the mesh's cache file while it is not loaded, and loaded once it has vertices;
    // kept once a record or a file was found, else an empty record that is not kept.
    const CollisionInfo& getCollisionInfo(const ZEPH::String& mesh);
    // A record marked not loaded deletes the cache file. Otherwise its geometry replaces the
    // mesh's (a new record, so a shape built from the old one keeps reading the old one) and is
    // written to the cache file in the editor or with "forceWriteVHACDData".
    void saveCollisionInfo(const ZEPH::String& mesh, const CollisionInfo& record);
    // The kept record, else an empty one: keeps nothing and reads no file.
    const CollisionInfo& findCollisionInfo(const ZEPH::String& mesh) const;
    // Keeps an existing record, loaded or not; writes nothing.
    void addLocalCollisionInfo(const ZEPH::String& mesh, CollisionInfo record);
    // The same for a script of L: a record it makes is charged to its state while the manager
    // keeps it, and past its limit Lua's "not enough memory" is raised before anything is kept (a
    // script naming ever new meshes would otherwise fill the manager without bound).
    void addLocalCollisionInfo(lua_State* L, const ZEPH::String& mesh, CollisionInfo record);
    bool hasCollisionInfos() const { return !m_collisionInfos.empty(); }

    // A scaled shape over the mesh's shared triangle shape, built from its record on first use;
    // null when the record has no triangles or an index names no vertex. meshBox is the mesh's
    // box in mesh coordinates.
    std::shared_ptr<btCollisionShape> createScaledMeshShape(const ZEPH::String& mesh, const ZEPH::Box& meshBox,
                                                            const ZEPH::Vector3& scale);

    void registerMeshPart(MeshPart* part);
    void unregisterMeshPart(MeshPart* part);
    const std::set<MeshPart*>& getLiveParts() const { return m_liveParts; }

    // A file that is gone counts as removed; otherwise the caches are dropped and every live part
    // of the mesh reloads it.
    void onMeshFileChanged(const ZEPH::String& path, const ZEPH::String& mesh);
    // Every live part of the mesh unloads it; when one did, the cache file is deleted.
    void onMeshFileRemoved(const ZEPH::String& mesh);
    void eraseMeshCaches(const ZEPH::String& mesh);

    // "a/b/c.mesh" -> <root>/meshpart_collision/a_b_c. Empty for a name that may not become a
    // file name: with "..", a backslash or a NUL, too long, or naming nothing once ".mesh" is
    // removed.
    ZEPH::String collisionFilePath(const ZEPH::String& mesh) const;

private:
    // A mesh's record and, for one a script made, its charge, which goes with it.
    struct KeptRecord
    {
        std::shared_ptr<CollisionInfo> record;
        LUA_REGISTER::NativeCharge scriptCharge;
    };

    static void onResourceChange(const ZEPH::ResourceChangeEvent& event);
    // Created empty when absent, without looking for its file.
    std::shared_ptr<CollisionInfo>& recordOf(const ZEPH::String& mesh);
    void keepLocalRecord(const ZEPH::String& mesh, CollisionInfo record, LUA_REGISTER::NativeCharge scriptCharge);
    void deleteCacheFile(const ZEPH::String& mesh) const;

    ZEPH::String m_strRootPath;
    std::map<ZEPH::String, StaticMeshShapeInfo> m_shapes;
    std::map<ZEPH::String, KeptRecord> m_collisionInfos;
    std::set<MeshPart*> m_liveParts;
};
}
