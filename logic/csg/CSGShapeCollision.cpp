/*
 * Creates the Bullet collision shape that the fidelity setting asks for, mostly from the part's
 * box or from the combined surface at the end of m_surfaces. Hull decomposition is asynchronous:
 * createDecompositionShape returns a placeholder box and starts a worker, whose completion stores
 * its record under a lock and emits on_vacd_ready. onDecompositionReady then caches the record
 * under the collision key and, if there is a body, lets buildHullCompound install the hulls on it.
 * A generation number in the holder ties a result to its run, so results of released or replaced
 * runs are dropped.
 */
#include "engine/log/Log.h"
#include "logic/csg/CSGShape.h"
#include "logic/csg/PartCollisionCache.h"
#include "logic/instance/Signal.h"
#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/ShapeManagingCompoundShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

namespace QUADRON
{
namespace
{
// Set on the compound and on each hull, in place of Bullet's default convex margin of 0.04.
constexpr float HullMargin = 0.01f;

// The shifts make the axis order count; without them (1, 2, 3) and (3, 2, 1) would hash alike.
// Equality still decides whether two points are the same, so a hash collision loses none.
struct PointHash
{
    std::size_t operator()(const ZEPH::Vector3& p) const
    {
        const std::hash<float> h;
        return h(p.x) ^ (h(p.y) << 1) ^ (h(p.z) << 2);
    }
};

// The mesh shape refers to its arrays: they live as long as the shape does.
struct TriangleMeshArrays
{
    std::vector<ZEPH::Vector3> positions;
    std::vector<std::int32_t> indices;
    // Holds raw pointers into the two vectors above, which therefore must not be resized once
    // addIndexedMesh has been called.
    btTriangleIndexVertexArray mesh;
};

float boxVolume(const ZEPH::Box& box)
{
    const ZEPH::Vector3 extent = box.vMax - box.vMin;
    return std::fabs(extent.x * extent.y * extent.z);
}

// btBoxShape takes half sizes: a box of 4 x 2 x 6 gives (2, 1, 3).
btVector3 halfExtents(const ZEPH::Box& box) { return toBullet((box.vMax - box.vMin) * 0.5f); }
}

std::shared_ptr<btCollisionShape> CSGShape::createShapeByFidelity()
{
    // A run started for the previous shape would deliver an outdated result, whichever fidelity is
    // chosen now.
    releaseDecomposition();
    // Besides giving an empty shape for an empty mesh, this ensures that createDecompositionShape
    // can read m_surfaces.back().
    if (m_surfaces.empty() || m_surfaces.back().positions.empty())
        return makeAlignedShared<btEmptyShape>();
    switch (m_collisionFidelity)
    {
    case CollisionFidelity::Default:
        // Bullet's BVH triangle mesh is meant for bodies that do not move, so an anchored part
        // gets the exact mesh and a free one gets convex hulls.
        return getUseAnchor() ? createTriangleMeshShape() : createDecompositionShape();
    case CollisionFidelity::Empty: return makeAlignedShared<btEmptyShape>();
    case CollisionFidelity::Decomposition: return createDecompositionShape();
    case CollisionFidelity::None: return nullptr;
    case CollisionFidelity::Sphere:
    {
        // m_aabb is in world space, so the inverse transform brings it into the part's frame. The
        // radius is half the height there: a box 4 high gives 2, whatever its width and depth.
        const ZEPH::Box bounds = transformBox(m_aabb, getWorldTransform().affineInverse());
        return makeAlignedShared<btSphereShape>(btScalar((bounds.vMax.y - bounds.vMin.y) / 2.0f));
    }
    default: return createBoundsBoxShape();
    }
}

std::shared_ptr<btCollisionShape> CSGShape::createBoundsBoxShape()
{
    return makeAlignedShared<btBoxShape>(halfExtents(transformBox(m_aabb, getWorldTransform().affineInverse())));
}

std::shared_ptr<btCollisionShape> CSGShape::createBodyBoundsBoxShape(const ZEPH::Vector3& position)
{
    const std::shared_ptr<btCollisionShape> shape = getCollisionShape();
    if (!shape)
        return createBoundsBoxShape();
    btTransform transform(toBullet(getWorldQuaternion()), toBullet(position));
    btVector3 minimum;
    btVector3 maximum;
    // The rotation affects the size of this box but the position does not, since it shifts both
    // corners alike and cancels in the subtraction below.
    shape->getAabb(transform, minimum, maximum);
    return makeAlignedShared<btBoxShape>((maximum - minimum) * 0.5f);
}

std::shared_ptr<btCollisionShape> CSGShape::createTriangleMeshShape()
{
    if (m_surfaces.empty())
        return makeAlignedShared<btEmptyShape>();
    const SurfaceData& combined = m_surfaces.back();
    auto arrays = std::make_shared<TriangleMeshArrays>();
    arrays->positions = combined.positions;
    arrays->indices = combined.indices;
    // An empty index list means vertices in order, but Bullet needs real indices: six positions
    // become 0 to 5, two triangles.
    if (arrays->indices.empty())
    {
        arrays->indices.resize(arrays->positions.size());
        for (std::size_t i = 0; i < arrays->indices.size(); ++i)
            arrays->indices[i] = static_cast<std::int32_t>(i);
    }
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(arrays->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(arrays->indices.data());
    // Three 4-byte integers per triangle; the vertex stride below likewise counts on ZEPH::Vector3
    // being three packed floats.
    part.m_triangleIndexStride = 12;
    part.m_numVertices = static_cast<int>(arrays->positions.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(arrays->positions.data());
    part.m_vertexStride = 12;
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    arrays->mesh.addIndexedMesh(part, PHY_INTEGER);
    const ZEPH::Box bounds = getMeshBounds();
    const ZEPH::Vector3 centre = (bounds.vMin + bounds.vMax) * 0.5f;
    // Must be set before the shape is constructed, because Bullet's constructor takes a premade
    // box instead of scanning the vertices. The box is centred on the origin: x from 2 to 6
    // becomes -2 to 2.
    arrays->mesh.setPremadeAabb(toBullet(bounds.vMin - centre), toBullet(bounds.vMax - centre));
    // The aliasing pointer refers to the mesh but owns the whole struct, so the arrays stay alive
    // with it. The shape's deleter below holds them for the same reason.
    m_pTriangleMesh = std::shared_ptr<btTriangleIndexVertexArray>(arrays, &arrays->mesh);
    m_bPreciseCollision = true;
    // Stock Bullet casts rays only against a built hierarchy: build it with the shape.
    auto* shape = new btBvhTriangleMeshShape(&arrays->mesh, true, true);
    return std::shared_ptr<btCollisionShape>(shape, [arrays](btCollisionShape* s) { delete s; });
}

Platform::DecompositionParameters CSGShape::decompositionParameters(std::size_t count)
{
    Platform::DecompositionParameters parameters;
    bool subtracting = false;
    for (Instance* child : getAllChild())
    {
        if (const CSGShape* shape = castToCSGShape(child))
            subtracting = shape->getBooleanOperation() == Subtraction;
    }
    if (!subtracting)
        return parameters;
    const float volume = boxVolume(getWorldAABB(false));
    // Index count per unit of volume: 3000 indices in a volume of 600 give 5, hence a resolution
    // of 500000 and a plane downsampling of 5. A ratio of 0.3 is raised to 1 and leaves the
    // downsampling at its default, while indices in a flat box give infinity, which is cut to 10.
    const float ratio = static_cast<float>(count) / volume;
    // No indices in a flat box (0 / 0) count as the default resolution.
    const float x = std::isnan(ratio) ? 1.0f : std::clamp(ratio, 1.0f, 10.0f);
    parameters.resolution = static_cast<std::uint32_t>(100000.0f * x);
    if (x != 1.0f)
        parameters.planeDownsampling = static_cast<std::uint32_t>(x);
    return parameters;
}

std::shared_ptr<btCollisionShape> CSGShape::createDecompositionShape()
{
    // The key defaults to the instance id, so a part without a key of its own gets its own cache
    // entry. Parts given the same key share one hull record.
    if (m_strCollisionUniqueKey.empty())
        m_strCollisionUniqueKey = ZEPH::String(std::to_string(getInstanceID()).c_str());
    const HullShapeData& cached = PartCollisionCache::get().getHullShapeData(m_strCollisionUniqueKey);
    // The body is required because buildHullCompound installs the shape, offset and mass on it
    // directly.
    if (!cached.hulls.empty() && getBody())
        return buildHullCompound(cached);

    auto placeholder = makeAlignedShared<ShapeManagingCompoundShape>();
    placeholder->addChildShape(btTransform::getIdentity(), createBoundsBoxShape());
    std::shared_ptr<Platform::ConvexDecomposition> instance = Platform::ConvexDecomposition::create();
    if (!instance)
    {
        ZEPH_LOG_ERROR("CSGShape: no convex decomposition is available; %s collides as its box",
                       m_strCollisionUniqueKey.c_str());
        return placeholder;
    }
    const SurfaceData& combined = m_surfaces.back();
    std::vector<float> points;
    points.reserve(combined.positions.size() * 3);
    for (const ZEPH::Vector3& p : combined.positions)
        points.insert(points.end(), {p.x, p.y, p.z});
    std::vector<std::uint32_t> triangles(combined.indices.begin(), combined.indices.end());
    if (triangles.empty())
    {
        // Rounds down to whole triangles: 8 positions give 6 indices.
        triangles.resize(combined.positions.size() / 3 * 3);
        for (std::size_t i = 0; i < triangles.size(); ++i)
            triangles[i] = static_cast<std::uint32_t>(i);
    }

    // createShapeByFidelity has already done this, but the method is public and can also be called
    // directly; the old run must be cancelled before its holder is replaced.
    releaseDecomposition();
    auto holder = std::make_unique<VHACDHolder>();
    holder->instance = instance;
    // A signal still queued from an earlier run carries the old number. If run 2 has replaced run
    // 1, the signal for 1 no longer matches and is ignored.
    holder->generation = ++m_nDecompositionGeneration;
    // The worker gets copies only: it never touches the shape, which may be gone when it ends.
    const std::shared_ptr<VHACDHolder::Result> result = holder->result;
    const std::int64_t runtimeId = getRuntimeID();
    const std::int64_t generation = holder->generation;
    const ZEPH::Vector3 centreOffset = m_centreOffset;
    auto completion = [result, runtimeId, generation, centreOffset](Platform::ConvexDecomposition& finished) {
        HullShapeData record = collectDecomposition(finished, centreOffset);
        {
            std::lock_guard<std::mutex> lock(result->lock);
            result->record = std::move(record);
            result->done = true;
        }
        // Sent after the record is stored and the lock is free. Sent earlier, it could make
        // onDecompositionReady find done still false and return, with no second signal to follow.
        Instance::emitSignalDeferredTo(runtimeId, Signals::on_vacd_ready, Variant(generation));
    };
    // Installed before start(), so the holder is already in place however soon the completion
    // runs.
    m_pDecompositionHolder = std::move(holder);
    if (!instance->start(points.data(), static_cast<std::uint32_t>(combined.positions.size()), triangles.data(),
                         static_cast<std::uint32_t>(triangles.size() / 3), decompositionParameters(triangles.size()),
                         completion))
    {
        ZEPH_LOG_ERROR("CSGShape: the convex decomposition of %s did not start", m_strCollisionUniqueKey.c_str());
        m_pDecompositionHolder.reset();
        return placeholder;
    }
    // The part is kept kinematic while the placeholder stands in; onDecompositionReady or
    // buildHullCompound switches this off again.
    setKinematic(true);
    return placeholder;
}

HullShapeData CSGShape::collectDecomposition(const Platform::ConvexDecomposition& instance,
                                             const ZEPH::Vector3& centreOffset)
{
    HullShapeData record;
    const std::uint32_t count = instance.hullCount();
    ZEPH::Vector3 sum(0.0f, 0.0f, 0.0f);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const Platform::DecompositionHull hull = instance.hull(i);
        std::unordered_set<ZEPH::Vector3, PointHash> seen;
        std::vector<ZEPH::Vector3> points;
        // Walks the triangle corners, not the point list, so points that no triangle uses are left
        // out and the rest keep the order of first use.
        for (const std::uint32_t corner : hull.triangles)
        {
            // Points are stored as flat x, y, z values: corner 4 reads entries 12 to 14 and needs
            // at least 15 of them. Corners beyond the end are skipped.
            if (std::size_t{corner} * 3 + 2 >= hull.points.size())
                continue;
            const std::size_t at = std::size_t{corner} * 3;
            const ZEPH::Vector3 point(static_cast<float>(hull.points[at]), static_cast<float>(hull.points[at + 1]),
                                      static_cast<float>(hull.points[at + 2]));
            if (seen.insert(point).second)
                points.push_back(point);
        }
        record.hulls.push_back(std::move(points));
        record.volume += static_cast<float>(hull.volume);
        sum += ZEPH::Vector3(static_cast<float>(hull.centre[0]), static_cast<float>(hull.centre[1]),
                             static_cast<float>(hull.centre[2]));
    }
    // A plain mean, not weighted by volume: hull centres at x = 1 and x = 5 give 3. With no hulls
    // this is 0 times infinity, a NaN, which the next test replaces.
    record.centre = sum * (1.0f / static_cast<float>(count));
    if (!std::isfinite(record.centre.x) || !std::isfinite(record.centre.y) || !std::isfinite(record.centre.z))
        record.centre = -centreOffset;
    return record;
}

void CSGShape::onDecompositionReady(std::int64_t generation)
{
    // Drops the signal when the run was released or a newer one has taken its place.
    if (!m_pDecompositionHolder || m_pDecompositionHolder->generation != generation)
        return;
    HullShapeData record;
    {
        std::lock_guard<std::mutex> lock(m_pDecompositionHolder->result->lock);
        if (!m_pDecompositionHolder->result->done)
            return;
        record = std::move(m_pDecompositionHolder->result->record);
    }
    m_pDecompositionHolder.reset();
    if (record.hulls.empty())
    {
        // No hull: the placeholder box stays the shape; decomposing again would find none again.
        ZEPH_LOG_WARNING("CSGShape: the convex decomposition of %s gave no hull; it collides as its box",
                         m_strCollisionUniqueKey.c_str());
        setKinematic(false);
        return;
    }
    // Cached even when there is no body at the moment, so that a later createDecompositionShape
    // can use the hulls without another run.
    PartCollisionCache::get().setHullShapeData(m_strCollisionUniqueKey, record);
    if (getBody())
        buildHullCompound(record);
}

std::shared_ptr<btCollisionShape> CSGShape::buildHullCompound(const HullShapeData& record)
{
    auto compound = makeAlignedShared<ShapeManagingCompoundShape>();
    compound->setMargin(HullMargin);
    // With no hulls or outside a scene the compound is returned empty, and the body, its mass and
    // its offset are left as they were.
    if (record.hulls.empty() || !isInScene())
        return compound;
    for (const std::vector<ZEPH::Vector3>& points : record.hulls)
    {
        if (points.empty())
            continue;
        auto hull = makeAlignedShared<btConvexHullShape>();
        hull->setMargin(HullMargin);
        // Points are stored relative to the record's centre: with the centre at x = 1, a point at
        // x = 3 becomes 2. Passing false postpones the bounds, which are computed once after the
        // last point.
        for (const ZEPH::Vector3& point : points)
            hull->addPoint(toBullet(point - record.centre), false);
        hull->recalcLocalAabb();
        compound->addChildShape(btTransform::getIdentity(), hull);
    }
    setBodyShape(compound);
    setKinematic(false);
    setDecomposedVolume(record.volume);
    // Mass follows getVolume(), here the volume of the world box, and not the hull volume reported
    // above: a 4 x 3 x 2 box at density 0.5 weighs 12.
    const float mass = getVolume() * getDensity();
    if (mass != getMass())
        updateMass(mass);
    // Makes up for the shift of the points: with a zero m_centreOffset and the centre at x = 1,
    // the offset is -1 on x. It is set before the body transform is synchronised.
    setShapeOffset(m_centreOffset - record.centre);
    syncBodyTransform();
    m_bPreciseCollision = true;
    return compound;
}

void CSGShape::setDecomposedVolume(float volume)
{
    m_fDecomposedVolume = volume;
    emitSignalDeferred(Signals::volume_changed, Variant(static_cast<double>(volume)));
}

void CSGShape::releaseDecomposition()
{
    if (!m_pDecompositionHolder)
        return;
    if (m_pDecompositionHolder->instance)
        m_pDecompositionHolder->instance->cancel();
    // The completion keeps its own reference to the result, so a worker that is still finishing
    // writes to live memory after the holder is gone.
    m_pDecompositionHolder.reset();
}
}
