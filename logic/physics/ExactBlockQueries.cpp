/*
 * Walks the broadphase along a ray or a convex sweep and judges each object it yields in one of
 * two ways. A block collider whose shape gathers into boxes is tested against those boxes; any
 * other object goes to Bullet's own single-object test. Both ways report into the caller's
 * callback, whose closest hit fraction bounds what still counts as a hit and ends the work once it
 * reaches zero. The ray walk shares its object step with rayTestObject, while the sweep walk has
 * its own.
 */
#include "logic/physics/ExactBlockQueries.h"

#include "logic/physics/BlockBoxes.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/TreeOnDemandMeshShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransformUtil.h>

namespace QUADRON
{
namespace
{
// The broadphase's view of a segment, set up as Bullet sets up its own ray callbacks.
void aimAlong(btBroadphaseRayCallback& callback, const btVector3& from, const btVector3& to)
{
    const btVector3 whole = to - from;
    // A segment of almost no length cannot be normalised without dividing by about zero, so it
    // gets a zero direction.
    const btVector3 direction = whole.fuzzyZero() ? btVector3(0, 0, 0) : whole.normalized();
    for (int axis = 0; axis < 3; ++axis)
    {
        // A resting axis takes a huge finite inverse instead of an infinite one, which would turn
        // into NaN when multiplied by zero in a slab test.
        callback.m_rayDirectionInverse[axis] =
            direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
        callback.m_signs[axis] = callback.m_rayDirectionInverse[axis] < 0 ? 1 : 0;
    }
    // The direction has unit length, so this is the segment's length: from (0, 0, 0) to (0, 0, -4)
    // the direction is (0, 0, -1), the z inverse -1 with sign 1, and the limit 4.
    callback.m_lambda_max = direction.dot(whole);
}

// The box index travels in m_triangleIndex, which is how a callback learns which box of the
// collider was hit.
btCollisionWorld::LocalShapeInfo shapeInfoOfBox(int box)
{
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = box;
    return info;
}

class ExactRayCallback : public btBroadphaseRayCallback
{
public:
    ExactRayCallback(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback)
        : m_from(from)
        , m_to(to)
        , m_callback(callback)
    {
        aimAlong(*this, from, to);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        // No later object can beat a hit at the very start.
        if (m_callback.m_closestHitFraction == 0)
            return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (m_callback.needsCollision(object->getBroadphaseHandle()))
            ExactBlockQueries::rayTestObject(m_from, m_to, object, object->getCollisionShape(),
                                             object->getWorldTransform(), m_callback);
        return true;
    }

private:
    btVector3 m_from;
    btVector3 m_to;
    btCollisionWorld::RayResultCallback& m_callback;
};

class ExactSweepCallback : public btBroadphaseRayCallback
{
public:
    ExactSweepCallback(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                       btCollisionWorld::ConvexResultCallback& callback, btScalar allowedPenetration)
        : m_from(from)
        , m_to(to)
        , m_pShape(shape)
        , m_callback(callback)
        , m_allowedPenetration(allowedPenetration)
    {
        aimAlong(*this, from.getOrigin(), to.getOrigin());
        // Taken once, in the start orientation; block boxes are swept with this box along the
        // straight line between the two origins.
        shape->getAabb(from, m_moverMin, m_moverMax);
    }

    bool process(const btBroadphaseProxy* proxy) override
    {
        if (m_callback.m_closestHitFraction == 0)
            return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!m_callback.needsCollision(object->getBroadphaseHandle()))
            return true;
        BlockBoxes boxes;
        // gather runs only for block colliders, and when it returns false the object falls through
        // to Bullet's test.
        if (isBlockCollider(object) && boxes.gather(object->getCollisionShape(), object->getWorldTransform()))
            reportBlockHit(object, boxes);
        else
            btCollisionWorld::objectQuerySingle(m_pShape, m_from, m_to, object, object->getCollisionShape(),
                                                object->getWorldTransform(), m_callback, m_allowedPenetration);
        return true;
    }

private:
    void reportBlockHit(btCollisionObject* object, const BlockBoxes& boxes)
    {
        const btVector3 motion = m_to.getOrigin() - m_from.getOrigin();
        BlockBoxes::Hit hit;
        // Bullet's stock callbacks take a result as the new closest without comparing, so farther
        // hits must be dropped here: with 0.5 already found, another 0.5 is dropped and 0.4 goes
        // through.
        if (!boxes.sweepHit(m_moverMin, m_moverMax, motion, hit) || hit.fraction >= m_callback.m_closestHitFraction)
            return;
        // The result only points at info, so a callback must copy what it wants to keep before
        // addSingleResult returns.
        btCollisionWorld::LocalShapeInfo info = shapeInfoOfBox(hit.box);
        // A sweep's "local" hit point is in world space, as Bullet gives it.
        btCollisionWorld::LocalConvexResult result(object, &info, hit.normal,
                                                   boxes.sweepHitPoint(m_moverMin, m_moverMax, motion, hit),
                                                   hit.fraction);
        m_callback.addSingleResult(result, true);
    }

    btTransform m_from;
    btTransform m_to;
    btVector3 m_moverMin;
    btVector3 m_moverMax;
    const btConvexShape* m_pShape;
    btCollisionWorld::ConvexResultCallback& m_callback;
    btScalar m_allowedPenetration;
};
}

void ExactBlockQueries::rayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                                btCollisionWorld::RayResultCallback& callback)
{
    ExactRayCallback walk(from, to, callback);
    world.getBroadphase()->rayTest(from, to, walk);
}

void ExactBlockQueries::rayTestObject(const btVector3& from, const btVector3& to, btCollisionObject* object,
                                      const btCollisionShape* shape, const btTransform& transform,
                                      btCollisionWorld::RayResultCallback& callback)
{
    BlockBoxes boxes;
    if (!isBlockCollider(object) || !boxes.gather(shape, transform))
    {
        TreeOnDemandMeshShape::readyTreeOf(shape);
        // The identity basis as it is, as Bullet's own ray callback sets it: made from the identity
        // quaternion it costs a division and a dozen products a ray, for the same bits.
        btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                        btTransform(btMatrix3x3::getIdentity(), to), object, shape, transform,
                                        callback);
        return;
    }
    BlockBoxes::Hit hit;
    if (!boxes.rayHit(from, to, hit) || hit.fraction >= callback.m_closestHitFraction)
        return;
    btCollisionWorld::LocalShapeInfo info = shapeInfoOfBox(hit.box);
    btCollisionWorld::LocalRayResult result(object, &info, hit.normal, hit.fraction);
    callback.addSingleResult(result, true);
}

void ExactBlockQueries::convexSweepTest(btCollisionWorld& world, const btConvexShape* shape, const btTransform& from,
                                        const btTransform& to, btCollisionWorld::ConvexResultCallback& callback,
                                        btScalar allowedPenetration)
{
    // The shape's box around its turn from one transform to the other, about its origin.
    btVector3 linear;
    btVector3 angular;
    // Over a time step of 1 the velocities equal the whole change, so angular is the full turn of
    // the sweep.
    btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
    btTransform turn(from.getRotation(), btVector3(0, 0, 0));
    btVector3 sweptMin;
    btVector3 sweptMax;
    // With no linear motion and the origin at zero, the box covers only the shape's extent and
    // turn; the ray below supplies the travel. Without this box the walk would miss objects that
    // lie beside the path of the origin but within the shape's reach.
    shape->calculateTemporalAabb(turn, btVector3(0, 0, 0), angular, 1, sweptMin, sweptMax);
    ExactSweepCallback walk(shape, from, to, callback, allowedPenetration);
    world.getBroadphase()->rayTest(from.getOrigin(), to.getOrigin(), walk, sweptMin, sweptMax);
}
}
