#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace QUADRON
{
// Bullet's ray and convex sweep queries over a collision world, with every block collider made
// of axis-aligned boxes judged against those boxes exactly (BlockBoxes): faces at the cube,
// axis normals, hits for starts close to a face. Other objects and other block shapes go to
// Bullet as before. A swept shape meets block boxes by its bounding box, so that no move ends
// inside a block whatever the shape.
namespace ExactBlockQueries
{
void rayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback);
// The segment against one object whose shape is placed at transform.
void rayTestObject(const btVector3& from, const btVector3& to, btCollisionObject* object,
                   const btCollisionShape* shape, const btTransform& transform,
                   btCollisionWorld::RayResultCallback& callback);
void convexSweepTest(btCollisionWorld& world, const btConvexShape* shape, const btTransform& from,
                     const btTransform& to, btCollisionWorld::ConvexResultCallback& callback,
                     btScalar allowedPenetration);
}
}
