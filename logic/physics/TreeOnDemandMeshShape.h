#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

namespace QUADRON
{
// A static triangle-mesh shape whose tree is built the first time a query needs its triangles,
// not when it is made: a streamed terrain block gets its collider at once, and most blocks are
// never reached by a body, a ray or a sweep. Bullet walks the tree in processAllTriangles (every
// contact and box query), which builds it first here, and for this shape type also in the ray and
// sweep tests, which cannot be overridden: every way the physics world reaches an object for
// those hands it to readyTreeOf first. The tree is the one Bullet's shape would have built at
// once. Main thread only, as the physics world.
ATTRIBUTE_ALIGNED16(class) TreeOnDemandMeshShape : public btBvhTriangleMeshShape
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();

    // With quantized bounds, as Bullet's default shape; mesh must stay alive as long as the shape.
    explicit TreeOnDemandMeshShape(btStridingMeshInterface* mesh);

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

    bool hasTree() const;
    void readyTree() const;
    // The shape's tree, when the shape is one of these; other shapes are left alone. Inline, as
    // the broadphase asks it of every object a ray meets.
    static void readyTreeOf(const btCollisionShape* shape)
    {
        if (shape != nullptr && shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE)
            readyTreeOfTriangleMesh(shape);
    }
    static void readyTreeOf(const btCollisionObject* object) { readyTreeOf(object->getCollisionShape()); }

private:
    static void readyTreeOfTriangleMesh(const btCollisionShape* shape);
};
}
