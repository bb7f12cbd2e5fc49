/*
 * Runs contact, ray and sweep queries against the Bullet world and hands what they find to the
 * caller's callback. Each public query opens a timing scope, fills in what the callback must know,
 * such as the tested object or the ray, and then calls Bullet or ExactBlockQueries. Searches
 * through the whole world for contacts or rays also hold a BlockSkipScope, which changes a flag on
 * the shared broadphase until the query ends. Queries on one block lock its collider around the
 * test. Sweeps split a compound shape into its children until they reach convex shapes.
 */
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "logic/physics/BlockCollider.h"
#include "logic/physics/BlockColliderSource.h"
#include "logic/physics/BroadphaseCollisionDetector.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCallbacks.h"
#include "logic/physics/ExactBlockQueries.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/physics/TreeOnDemandMeshShape.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include <cmath>

namespace QUADRON
{
namespace
{
// Lengths up to this are not divided by, so a zero direction gives a segment of no length instead
// of NaN components.
constexpr float kShortestDirection = 1e-8f;
// Below this squared length a displacement moves nothing.
constexpr float kStillDisplacementSquared = 1e-4f;

// The direction at unit length, or as given when it is too short to normalise.
ZEPH::Vector3 directionOfQuery(const ZEPH::Vector3& direction)
{
    const float lengthSquared = direction.x * direction.x + direction.y * direction.y + direction.z * direction.z;
    // Already unit length (a probe straight down): the root is one and each division by it exact.
    if (lengthSquared == 1.0f)
        return direction;
    const float length = std::sqrt(lengthSquared);
    if (length <= kShortestDirection)
        return direction;
    return ZEPH::Vector3(direction.x / length, direction.y / length, direction.z / length);
}

// Under the older filtering a callback left at group 1 filters as the object it asks for.
template <typename Callback>
void takeObjectGroupUnderOldFiltering(Callback& callback, const btCollisionObject* object)
{
    // Group 1 is Bullet's default filter group, so any other value counts as the caller's own
    // choice and stays. An object without a broadphase proxy has no group to lend, and the
    // callback then keeps 1.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering || callback.m_collisionFilterGroup != 1)
        return;
    if (const btBroadphaseProxy* proxy = object->getBroadphaseHandle())
        callback.m_collisionFilterGroup = proxy->m_collisionFilterGroup;
}

// A query that refuses every block skips the block searches of the broadphase meanwhile.
class BlockSkipScope
{
public:
    // The flag is only ever raised here, never lowered: a query that needs blocks leaves it as it
    // found it. needsBlocks is read once, so changing it on the callback during the query has no
    // effect.
    BlockSkipScope(BroadphaseCollisionDetector& broadphase, bool needsBlocks)
        : m_broadphase(broadphase)
        , m_bWas(broadphase.skipsBlocks())
    {
        if (!needsBlocks)
            m_broadphase.setSkipsBlocks(true);
    }
    // Putting back the earlier value, not false, lets scopes nest: an inner query that ends does
    // not switch block searches on again for an outer one that still skips them.
    ~BlockSkipScope() { m_broadphase.setSkipsBlocks(m_bWas); }
    BlockSkipScope(const BlockSkipScope&) = delete;
    BlockSkipScope& operator=(const BlockSkipScope&) = delete;

private:
    BroadphaseCollisionDetector& m_broadphase;
    bool m_bWas;
};

// Where the segment ends along one axis. A component the ray made its zero stand-in moves the
// end nowhere, as it already rounds away from any start off the axis plane: from a start on the
// plane (x = 0) the end would drift off it by the stand-in, and Bullet's GJK then works in
// underflowing products, several times the cost of the same ray a block over.
float segmentEnd(float origin, float direction, float whole)
{
    return direction == ZEPH::Ray::ZeroStandIn ? origin : origin + whole;
}

// The segment of the query and the callback's copy of it.
void aimRayCallback(RayTestCallback& callback, const ZEPH::Ray& ray, float length, btVector3& from, btVector3& to)
{
    // The callback gets the whole displacement as its direction, not a unit vector: direction (0,
    // -2, 0) with length 5 is stored as (0, -5, 0). Hit fractions from 0 to 1 therefore scale it
    // directly.
    const ZEPH::Vector3 whole = directionOfQuery(ray.direction) * length;
    callback.ray.origin = ray.origin;
    callback.ray.direction = whole;
    from = toBullet(ray.origin);
    to = btVector3(segmentEnd(ray.origin.x, ray.direction.x, whole.x), segmentEnd(ray.origin.y, ray.direction.y, whole.y),
                   segmentEnd(ray.origin.z, ray.direction.z, whole.z));
}

// Clips the line against the box one axis at a time, keeping the latest entry and the earliest
// exit. The direction must have unit length for both to be distances comparable with length. From
// 0 along +x, a box from 3 to 4 gives entry 3 and exit 4: a hit for length 5, a miss for length 2.
bool slabTestHitsBox(const btVector3& origin, const btVector3& direction, btScalar length, const btVector3& boxMin,
                     const btVector3& boxMax)
{
    btScalar entry = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    for (int axis = 0; axis < 3; ++axis)
    {
        // An axis without motion gets a huge factor in place of a division by zero. An origin
        // between the two faces then yields a very negative near and a very large far, which limit
        // nothing, while an origin outside yields two huge values of the same sign, which fail the
        // final test.
        const btScalar inverse = direction[axis] != 0 ? btScalar(1.0) / direction[axis] : btScalar(1e18);
        btScalar near = (boxMin[axis] - origin[axis]) * inverse;
        btScalar far = (boxMax[axis] - origin[axis]) * inverse;
        // Motion towards negative coordinates meets the faces in reverse order: from 0 along -x, a
        // box from -4 to -3 gives 4 and 3, which must be swapped.
        if (near > far)
            btSwap(near, far);
        entry = btMax(entry, near);
        exit = btMin(exit, far);
    }
    // A start inside the box has a negative entry and still hits. A box wholly behind the start
    // fails on exit, and one first reached exactly at length is a miss.
    return entry <= exit && entry < length && exit > 0;
}
}

void PhysicsWorld::contactTestBox(const ZEPH::Box& box, ContactTestCallback& callback)
{
    PhysicsQueryScope scope("contactTest1");
    const btVector3 minimum = toBullet(box.vMin);
    const btVector3 maximum = toBullet(box.vMax);
    // Bullet's box takes half extents around its centre: corners (0, 0, 0) and (2, 4, 2) become
    // half extents (1, 2, 1) with the probe placed at (1, 2, 1).
    btBoxShape shape((maximum - minimum) * btScalar(0.5));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), (minimum + maximum) * btScalar(0.5)));
    // The probe lives on the stack, so the callback may use testedObject during the query but not
    // after it returns.
    callback.testedObject = &probe;
    const BlockSkipScope skip(*m_pBroadphase, callback.needsBlocks);
    m_pDynamicsWorld->contactTest(&probe, callback);
}

void PhysicsWorld::contactTest(btCollisionObject* object, ContactTestCallback& callback)
{
    PhysicsQueryScope scope("contactTest2");
    callback.testedObject = object;
    // This comes before the search because the callback's group takes part in choosing which
    // objects are tested at all.
    takeObjectGroupUnderOldFiltering(callback, object);
    const BlockSkipScope skip(*m_pBroadphase, callback.needsBlocks);
    m_pDynamicsWorld->contactTest(object, callback);
}

void PhysicsWorld::contactPairTest(btCollisionObject* a, btCollisionObject* b, ContactTestCallback& callback)
{
    PhysicsQueryScope scope("contactTest3");
    callback.testedObject = a;
    // The pair is given, so there is no broadphase search and no need for a BlockSkipScope.
    m_pDynamicsWorld->contactPairTest(a, b, callback);
}

void PhysicsWorld::contactTestBlock(btCollisionObject* object, const BlockPos& pos, ContactTestCallback& callback)
{
    PhysicsQueryScope scope("contactTest4");
    // A null result means there is nothing to unlock, and the callback stays untouched. Otherwise
    // the lock must last through the whole pair test, and any new way out of this function has to
    // release it.
    BlockCollider* block = m_pBlockColliders->getAndLockCollider(pos);
    if (block == nullptr)
        return;
    callback.testedObject = object;
    m_pDynamicsWorld->contactPairTest(object, block, callback);
    block->unlock();
}

void PhysicsWorld::contactTestShape(btCollisionShape* shape, const btTransform& transform, ContactTestCallback& callback)
{
    PhysicsQueryScope scope("contactTest5");
    btCollisionObject probe;
    probe.setCollisionShape(shape);
    probe.setWorldTransform(transform);
    callback.testedObject = &probe;
    const BlockSkipScope skip(*m_pBroadphase, callback.needsBlocks);
    m_pDynamicsWorld->contactTest(&probe, callback);
}

void PhysicsWorld::rayTest(const ZEPH::Ray& ray, float length, RayTestCallback& callback)
{
    PhysicsQueryScope scope("rayTest1");
    btVector3 from;
    btVector3 to;
    aimRayCallback(callback, ray, length, from, to);
    const BlockSkipScope skip(*m_pBroadphase, callback.needsBlocks);
    ExactBlockQueries::rayTest(*m_pDynamicsWorld, from, to, callback);
}

void PhysicsWorld::rayTestBlock(const ZEPH::Ray& ray, float length, const BlockPos& pos, const btCollisionShape* shape,
                                const btTransform& transform, RayTestCallback& callback)
{
    PhysicsQueryScope scope("rayTest4");
    BlockCollider* block = m_pBlockColliders->getAndLockCollider(pos);
    if (block == nullptr)
        return;
    btVector3 from;
    btVector3 to;
    aimRayCallback(callback, ray, length, from, to);
    // The shape and transform tested are the caller's, while the locked collider is passed as the
    // object they belong to.
    ExactBlockQueries::rayTestObject(from, to, block, shape, transform, callback);
    block->unlock();
}

// Compounds are swept child by child into the same callback, so it gathers the results of all of
// them. Children that are compounds themselves recurse again, and an empty compound reports
// nothing.
void PhysicsWorld::sweepTest(const btCollisionShape* shape, const btTransform& from, const btTransform& to,
                             SweepTestCallback& callback, float allowedPenetration)
{
    PhysicsQueryScope scope("sweepTest2");
    if (shape->isConvex())
    {
        ExactBlockQueries::convexSweepTest(*m_pDynamicsWorld, static_cast<const btConvexShape*>(shape), from, to,
                                           callback, allowedPenetration);
        return;
    }
    if (shape->isCompound())
    {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            const btTransform& child = compound->getChildTransform(i);
            // The child's local pose goes on the right, so the parent's rotation applies to its
            // offset: a parent at (10, 0, 0) turned 90 degrees about z puts a child at (1, 0, 0)
            // at (10, 1, 0).
            sweepTest(compound->getChildShape(i), from * child, to * child, callback, allowedPenetration);
        }
        return;
    }
    ZEPH_LOG_ERROR("PhysicsWorld::sweepTest failed. cast shape is not convex or compound.");
}

void PhysicsWorld::sweepTestObject(btCollisionObject* object, const ZEPH::Vector3& displacement,
                                   SweepTestCallback& callback, float allowedPenetration)
{
    PhysicsQueryScope scope("sweepTest2");
    takeObjectGroupUnderOldFiltering(callback, object);
    const btTransform& from = object->getWorldTransform();
    // Only the origin of this copy changes, so the sweep is a pure translation that keeps the
    // object's rotation.
    btTransform to = from;
    to.getOrigin() += toBullet(displacement);
    sweepTest(object->getCollisionShape(), from, to, callback, allowedPenetration);
}

void PhysicsWorld::sweepTestAgainst(btCollisionObject* object, const ZEPH::Vector3& displacement,
                                    btCollisionObject* target, SweepTestCallback& callback, float allowedPenetration)
{
    PhysicsQueryScope scope("sweepTest1");
    const btVector3 motion = toBullet(displacement);
    // The limit is a length of 0.01: a displacement of 0.005 squares to 0.000025 and stops here,
    // one of 0.02 squares to 0.0004 and goes on. It also keeps the division by length below from
    // meeting zero.
    if (motion.length2() < kStillDisplacementSquared)
        return;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& from = object->getWorldTransform();
    {
        ZEPH::SwitchableProfiler broadphase(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, "sweepTestBroadphase");
        btVector3 targetMin;
        btVector3 targetMax;
        target->getCollisionShape()->getAabb(target->getWorldTransform(), targetMin, targetMax);
        btVector3 shapeMin;
        btVector3 shapeMax;
        shape->getAabb(btTransform::getIdentity(), shapeMin, shapeMax);
        const btScalar length = motion.length();
        // The target box is widened by the shape's bounds so that the moving origin can be traced
        // as a point. On one axis, shape bounds of -0.5 to 0.5 and a target from 3 to 4 give a box
        // from 2.5 to 4.5.
        if (!slabTestHitsBox(from.getOrigin(), motion / length, length, targetMin - shapeMax, targetMax - shapeMin))
            return;
    }
    ZEPH::SwitchableProfiler narrowphase(__FILE__, __LINE__, ZEPH::SwitchableProfiler::Scope, "sweepTestNarrowphase");
    btTransform to = from;
    to.getOrigin() += motion;
    sweepTestNarrowphase(shape, from, to, target, callback, allowedPenetration);
}

void PhysicsWorld::sweepTestNarrowphase(const btCollisionShape* shape, const btTransform& from, const btTransform& to,
                                        btCollisionObject* target, SweepTestCallback& callback, float allowedPenetration)
{
    if (shape->isConvex())
    {
        // The target has to be readied before Bullet's query below reads its shape.
        TreeOnDemandMeshShape::readyTreeOf(target);
        btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(shape), from, to, target,
                                            target->getCollisionShape(), target->getWorldTransform(), callback,
                                            allowedPenetration);
        return;
    }
    if (shape->isCompound())
    {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
        {
            const btTransform& child = compound->getChildTransform(i);
            sweepTestNarrowphase(compound->getChildShape(i), from * child, to * child, target, callback,
                                 allowedPenetration);
        }
        return;
    }
    ZEPH_LOG_ERROR("PhysicsWorld::sweepTestNarrowphase failed. cast shape is not convex or compound.");
}
}
