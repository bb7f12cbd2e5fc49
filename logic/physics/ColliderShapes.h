#pragma once

#include "logic/physics/ShapeManagingCompoundShape.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btCylinderShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <memory>

namespace QUADRON
{
// The shapes that collider configurations make, all with shared ownership.
namespace ColliderShapes
{
// Sizes are raised to this so that no shape degenerates.
inline constexpr btScalar MinimumSize = 0.01f;

inline btVector3 atLeast(const btVector3& v, btScalar minimum)
{
    return btVector3(btMax(v.x(), minimum), btMax(v.y(), minimum), btMax(v.z(), minimum));
}

inline std::shared_ptr<btCollisionShape> makeBox(const btVector3& halfExtents)
{
    return std::make_shared<btBoxShape>(halfExtents);
}

inline std::shared_ptr<btCollisionShape> makeSphere(btScalar radius) { return std::make_shared<btSphereShape>(radius); }

// Y axis; height is the distance between the cap centres.
inline std::shared_ptr<btCollisionShape> makeCapsule(btScalar radius, btScalar height)
{
    return std::make_shared<btCapsuleShape>(radius, height);
}

inline std::shared_ptr<btCollisionShape> makeCylinder(const btVector3& halfExtents)
{
    return std::make_shared<btCylinderShape>(halfExtents);
}

// points: x, y, z after one another.
inline std::shared_ptr<btCollisionShape> makeConvexHull(const btScalar* points, int count)
{
    auto hull = std::make_shared<btConvexHullShape>(points, count, int(3 * sizeof(btScalar)));
    hull->optimizeConvexHull();
    hull->initializePolyhedralFeatures(0);
    return hull;
}

inline std::shared_ptr<ShapeManagingCompoundShape> makeCompound() { return std::make_shared<ShapeManagingCompoundShape>(); }
}
}
