/*
 * Puts off building the bounding volume tree of a triangle mesh until a triangle query or a call
 * to readyTree needs it, and keeps it for later queries.
 */
#include "logic/physics/TreeOnDemandMeshShape.h"

namespace QUADRON
{
TreeOnDemandMeshShape::TreeOnDemandMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, false) {}

void TreeOnDemandMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax) const
{
    // Bullet's query walks the tree, so it must exist before the base call.
    readyTree();
    btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
}

bool TreeOnDemandMeshShape::hasTree() const
{
    return const_cast<TreeOnDemandMeshShape*>(this)->getOptimizedBvh() != nullptr;
}

void TreeOnDemandMeshShape::readyTree() const
{
    // The tree is what the shape holds for its queries, not part of what it is.
    if (!hasTree())
        const_cast<TreeOnDemandMeshShape*>(this)->buildOptimizedBvh();
}

void TreeOnDemandMeshShape::readyTreeOfTriangleMesh(const btCollisionShape* shape)
{
    // Null or a shape of another type fails the cast and is left alone.
    if (const auto* onDemand = dynamic_cast<const TreeOnDemandMeshShape*>(shape))
        onDemand->readyTree();
}
}
