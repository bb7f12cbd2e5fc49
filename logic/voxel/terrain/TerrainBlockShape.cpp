/*
 * Builds a Bullet triangle-mesh shape over its own copy of a block's positions and indices.
 * create() copies the data into one storage object, points the vertex array at it, gives the array
 * its bounding box and makes the shape last, since the shape's constructor reads the array.
 * create() does not check indices, so hasValidIndices() has to pass first.
 */
#include "logic/voxel/terrain/TerrainBlockShape.h"

#include "logic/physics/AlignedAllocator.h"
#include "logic/physics/TreeOnDemandMeshShape.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <utility>

namespace QUADRON
{
namespace
{
// The tree of a mesh without triangles: Bullet cannot build one over no leaf, and a shape
// without a tree cannot answer a ray.
class EmptyTriangleTree : public btOptimizedBvh
{
public:
    // Tree walks stop at this node count, so zero makes a query visit nothing.
    EmptyTriangleTree() { m_curNodeIndex = 0; }
};

// What the shape reads, kept together and alive as long as the shape.
ATTRIBUTE_ALIGNED16(struct) ShapeStorage
{
    BT_DECLARE_ALIGNED_ALLOCATOR();

    std::vector<ZEPH::Vector3> positions;
    std::vector<std::int32_t> indices;
    btTriangleIndexVertexArray vertexArray;
    EmptyTriangleTree emptyTree;
};
}

bool TerrainBlockShape::hasValidIndices(std::size_t positionCount, std::span<const std::int32_t> indices)
{
    // With 4 positions, indices 0 to 3 pass while 4 and -1 fail; an empty list passes.
    return std::all_of(indices.begin(), indices.end(), [positionCount](std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < positionCount;
    });
}

TerrainBlockShape TerrainBlockShape::create(std::span<const ZEPH::Vector3> positions,
                                            std::span<const std::int32_t> indices, bool reverseWinding)
{
    std::shared_ptr<ShapeStorage> storage = makeAlignedShared<ShapeStorage>();
    // Leftover indices are cut off: 8 indices give 2 triangles and a copy of 6.
    const std::size_t triangles = indices.size() / 3;
    storage->positions.assign(positions.begin(), positions.end());
    storage->indices.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
    if (reverseWinding)
        for (std::size_t t = 0; t < triangles; ++t)
            std::swap(storage->indices[t * 3 + 1], storage->indices[t * 3 + 2]);

    // Only addresses are handed over here, so both vectors must be filled before this and not
    // resized after.
    btIndexedMesh indexed;
    indexed.m_numTriangles = static_cast<int>(triangles);
    indexed.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(storage->indices.data());
    indexed.m_triangleIndexStride = 12;
    indexed.m_numVertices = static_cast<int>(storage->positions.size());
    indexed.m_vertexBase = reinterpret_cast<const unsigned char*>(storage->positions.data());
    indexed.m_vertexStride = 12;
    indexed.m_indexType = PHY_INTEGER;
    indexed.m_vertexType = PHY_FLOAT;
    storage->vertexArray.addIndexedMesh(indexed, PHY_INTEGER);

    const bool hasTriangles = triangles > 0;
    if (hasTriangles)
    {
        // The box of the triangles' corners, as Bullet would find it with six support queries
        // over every triangle: given premade, the shape skips those passes.
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        // The bounds start inverted so that the first corner replaces both.
        btVector3 high(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (const std::int32_t index : storage->indices)
        {
            const ZEPH::Vector3& p = storage->positions[static_cast<std::size_t>(index)];
            const btVector3 corner(p.x, p.y, p.z);
            low.setMin(corner);
            high.setMax(corner);
        }
        storage->vertexArray.setPremadeAabb(low, high);
    }
    auto* shape = new TreeOnDemandMeshShape(&storage->vertexArray);
    // The shape does not own a tree set this way; it stays part of the storage.
    if (!hasTriangles)
        shape->setOptimizedBvh(&storage->emptyTree);
    TerrainBlockShape made;
    // The deleter holds the storage, so the array and the empty tree outlive the shape that points
    // to them.
    made.shape = std::shared_ptr<btBvhTriangleMeshShape>(shape, [storage](btBvhTriangleMeshShape* owned) { delete owned; },
                                                         AlignedAllocator<btBvhTriangleMeshShape>());
    // Shares the storage's count while pointing at the array inside it, so holding this alone also
    // keeps the copied data.
    made.vertexArray = std::shared_ptr<btTriangleIndexVertexArray>(storage, &storage->vertexArray);
    return made;
}
}
