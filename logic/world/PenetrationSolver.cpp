/*
 * Separates overlapping entities in three stages: find the touching pairs, work out one offset per
 * entity, then move. ApplyOffsets runs the stages in that order, and all offsets are settled
 * before the first entity moves. isMovable and takesPart decide which entities may be pushed and
 * which are considered at all.
 */
#include "logic/world/PenetrationSolver.h"

#include "logic/physics/BroadphaseCollisionDetector.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsTimingScopes.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/physics/QDDiscreteDynamicsWorld.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <functional>
#include <vector>

namespace QUADRON
{
namespace
{
// Contacts count from this distance on, and pushes leave this much room.
constexpr float PenetrationMargin = 0.02f;
// Satisfying one pair can push an entity back into another, so the pairs are gone over again. The
// limit bounds the work, and some overlap may remain after the last pass.
constexpr int MaxOffsetPasses = 3;
// A push whose direction rises at least this much lifts the entity onto what it met.
constexpr float UpwardPush = 0.1f;

Object* objectOfProxy(const btBroadphaseProxy* proxy)
{
    // The user pointer is cast only after isInstanceObject has confirmed that it holds an
    // instance.
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == nullptr || !isInstanceObject(object))
        return nullptr;
    return dynamic_cast<Object*>(static_cast<Instance*>(object->getUserPointer()));
}

// Both sides have to accept each other, as in Bullet's own default filter.
bool filtersAccept(const btBroadphaseProxy* proxy0, const btBroadphaseProxy* proxy1)
{
    return (proxy1->m_collisionFilterMask & proxy0->m_collisionFilterGroup) != 0 &&
           (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
}

// Null, dead and hitching entities neither push nor get pushed.
bool takesPart(const Entity* entity) { return entity != nullptr && entity->curHp > 0.0f && entity->hitchingToId == 0; }

bool isMovable(const Object* object)
{
    const Entity* entity = object->asEntity();
    return entity != nullptr && entity->config->pushable && entity->isControlledLocally();
}

class OverlappingProxies : public btBroadphaseAabbCallback
{
public:
    bool process(const btBroadphaseProxy* proxy) override
    {
        found.push_back(proxy);
        return true;
    }

    std::vector<const btBroadphaseProxy*> found;
};
}

PenetrationSolver::ContactPairs PenetrationSolver::CalculateCollisionPairs(MapInstance* map)
{
    PhysicsCpuTiming timing("PenetrationSolver::CalculateCollisionPairs");
    ContactPairs pairs;
    PhysicsWorld& physics = map->getPhysicsWorld();
    btDbvtBroadphase* broadphase = physics.getBroadphase();
    const btCollisionObjectArray& objects = physics.getDynamicsWorld()->getCollisionObjectArray();
    OverlappingProxies overlapping;
    for (int i = 0; i < objects.size(); ++i)
    {
        const btBroadphaseProxy* own = objects[i]->getBroadphaseHandle();
        Object* self = own != nullptr ? objectOfProxy(own) : nullptr;
        if (self == nullptr || !isMovable(self) || !takesPart(self->asEntity()))
            continue;
        // Asked of the trees, not of the pair cache: Bullet never pairs two colliders without
        // mass, and blocks are no entities.
        overlapping.found.clear();
        // The qualified name calls Bullet's own version directly, bypassing any override. The
        // query also finds the collider itself, which is dropped below.
        broadphase->btDbvtBroadphase::aabbTest(own->m_aabbMin, own->m_aabbMax, overlapping);
        for (const btBroadphaseProxy* proxy : overlapping.found)
        {
            Object* other = proxy != own ? objectOfProxy(proxy) : nullptr;
            // Two pushable entities are one pair, taken from the lower.
            if (other == nullptr || !filtersAccept(own, proxy) || !takesPart(other->asEntity()) ||
                (isMovable(other) && !std::less<Object*>()(self, other)))
                continue;
            if (!other->asEntity()->isControlledLocally() && !other->getObjectConfig()->collision)
                continue;
            // One willing side is enough; the pair is skipped only if both refuse.
            if (!self->canCollideWith(*other) && !other->canCollideWith(*self))
                continue;

            PhysicsCpuTiming inside("PenetrationSolver::CalculateCollisionPairs.inside");
            ClosestCollisionTest<ContactTestCallback> contact;
            contact.m_collisionFilterGroup = 1;
            contact.m_collisionFilterMask = -1;
            contact.m_closestDistanceThreshold = PenetrationMargin;
            physics.contactPairTest(self->getCollisionObject(), other->getCollisionObject(), contact);
            // The stored distance is how far the pair falls short of the margin: a contact at
            // 0.005 gives -0.015, and one at exactly 0.02 gives 0.
            if (contact.hit)
                pairs.push_back({contact.result.normal, contact.result.distance - PenetrationMargin, self, other});
        }
    }
    return pairs;
}

PenetrationSolver::Offsets PenetrationSolver::CalculateOffsets(const ContactPairs& pairs)
{
    PhysicsCpuTiming timing("PenetrationSolver::CalculateOffsets");
    Offsets offsets(8);
    offsets.max_load_factor(1.0f);
    for (int pass = 0; pass < MaxOffsetPasses; ++pass)
    {
        bool changed = false;
        for (const ContactPair& pair : pairs)
        {
            const ZEPH::Vector3& n = pair.normal;
            const bool movesA = isMovable(pair.a);
            const bool movesB = isMovable(pair.b);
            if (movesA && movesB)
            {
                // Taking the second reference may insert and rehash, but an unordered_map keeps
                // references to its elements valid.
                ZEPH::Vector3& a = offsets[pair.a];
                ZEPH::Vector3& b = offsets[pair.b];
                // The distance left after the offsets so far. With -0.1 and no offsets, a moves
                // 0.05 along the normal and b 0.05 against it; the next pass finds 0 and leaves
                // them.
                const float m = pair.distance + n.dot(a - b);
                if (m < 0.0f)
                {
                    a -= n * (m / 2.0f);
                    b += n * (m / 2.0f);
                    changed = true;
                }
            }
            else if (movesA)
            {
                ZEPH::Vector3& a = offsets[pair.a];
                // Earlier pushes count, so overlaps in the same direction are not added up: after
                // a push of 0.1, a second pair at -0.06 with the same normal gives 0.04 and needs
                // nothing more.
                const float m = pair.distance + n.dot(a);
                if (m < 0.0f)
                {
                    a -= n * m;
                    changed = true;
                }
            }
            else if (movesB)
            {
                ZEPH::Vector3& b = offsets[pair.b];
                const float m = pair.distance - n.dot(b);
                if (m < 0.0f)
                {
                    b += n * m;
                    changed = true;
                }
            }
        }
        if (!changed)
            break;
    }
    return offsets;
}

void PenetrationSolver::ApplyOffsets(MapInstance* map)
{
    const Offsets offsets = CalculateOffsets(CalculateCollisionPairs(map));
    PhysicsCpuTiming timing("PenetrationSolver::ApplyOffsets");
    for (const auto& [object, offset] : offsets)
    {
        object->moveUntilCollide(offset);
        object->markAabbDirty();
        object->updateAabb();
        const float length = offset.length();
        Entity* entity = object->asEntity();
        // The length check keeps a zero offset, which a pair can leave in the map, out of the
        // division. An offset of (0.3, 0.04, 0) rises by about 0.13 of its length and grounds the
        // entity; (0.3, 0.02, 0) rises by about 0.07 and does not. The wanted offset is judged,
        // not the distance actually moved.
        if (entity != nullptr && length > 1e-8f && offset.y / length >= UpwardPush)
        {
            entity->onGround = true;
            entity->updateCollidableUnderfoot();
        }
    }
}
}
