#include "logic/physics/TreeOnDemandMeshShape.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace QUADRON
{
TreeOnDemandMeshShape::TreeOnDemandMeshShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, false) {}

void TreeOnDemandMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax) const
{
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

void TreeOnDemandMeshShape::readyTreeOf(const btCollisionShape* shape)
{
    // Only a triangle-mesh shape can be one; the cast is paid for those alone.
    if (shape == nullptr || shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return;
    if (const auto* onDemand = dynamic_cast<const TreeOnDemandMeshShape*>(shape))
        onDemand->readyTree();
}

void TreeOnDemandMeshShape::readyTreeOf(const btCollisionObject* object)
{
    readyTreeOf(object->getCollisionShape());
}
}
