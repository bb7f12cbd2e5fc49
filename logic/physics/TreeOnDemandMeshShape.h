#pragma once

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>

class btCollisionObject;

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
    // The object's shape's tree, when the shape is one of these; other shapes are left alone.
    static void readyTreeOf(const btCollisionShape* shape);
    static void readyTreeOf(const btCollisionObject* object);
};
}
