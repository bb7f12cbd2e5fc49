/*
 * Sweeps an object's collider through its map's physics world to find how far a move can go, and
 * answers which things the object touches or would meet. A move runs from moveUntilCollideRatio
 * into sweepCollider, whose callback asks the canCollide methods about each candidate; the
 * resulting ratio then scales the displacement handed to move. The physics filter masks narrow the
 * candidates first, and the configuration, camp, riding and scene rules decide among the rest. The
 * contact queries and sweepClosest use the same collider but not those movement rules. Without a
 * collider or a map, the queries find nothing.
 */
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/instance/Scene.h"
#include "logic/physics/BulletMath.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/CollisionClassNames.h"
#include "logic/world/Entity.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <cmath>
#include <limits>
#include <set>

namespace QUADRON
{
namespace
{
// The sweep runs this much beyond the displacement, so that a move stops short of what it meets.
constexpr float MoveSkin = 0.02f;
// Under the legacy filtering blocks are swept only for moves that reach below this height.
constexpr float LegacyBlockCeiling = 256.0f;

// The largest float is finite, so it needs its own comparison besides the one for NaN and
// infinities.
bool isSweepable(const ZEPH::Vector3& v)
{
    constexpr float largest = std::numeric_limits<float>::max();
    for (const float component : {v.x, v.y, v.z})
        if (!std::isfinite(component) || component == largest)
            return false;
    return true;
}

bool sceneLetsCollide(const Instance& instance)
{
    // An instance outside a scene has nothing to forbid the collision, so it may collide.
    const Scene* scene = instance.getScene();
    return scene == nullptr || scene->getEditorCanCollide();
}

// The movement sweep: the nearest hit of what blocks the mover; hits already touching at the
// start only add their normals.
class ObjectMoveSweep : public SweepTestCallback
{
public:
    explicit ObjectMoveSweep(const Object& mover)
        : m_mover(mover)
    {
    }

    bool needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy*) const override
    {
        return m_mover.canCollideWithBlock(pos);
    }

    // Decides whether an instance may stop the mover. The order matters: objects are settled
    // first, then region parts are dropped before the general part test could accept them.
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        // A hit with no instance behind it still blocks.
        if (instance == nullptr)
            return true;
        // The configuration is checked for null before canCollideWith, which dereferences it.
        // Pushable objects do not stop the mover.
        if (const auto* object = dynamic_cast<const Object*>(instance))
            return object->getObjectConfig() != nullptr && object->isActiveInMap() &&
                   !object->getObjectConfig()->pushable && m_mover.canCollideWith(*object);
        // Region parts are parts too, so they are known before any part.
        if (instance->isKindOf(CollisionClassNames::regionPart()))
            return false;
        if (instance->isKindOf(CollisionClassNames::collisionObject()))
            return m_mover.getObjectConfig()->checkCollisionObjectCollision;
        // Both sides have a say: the mover's rules and the part's own collide setting.
        if (const BasePart* part = BasePart::fromInstance(instance))
            return m_mover.canCollideWithPart(*part) && part->getUseCollide();
        // Other kinds of instance block once the filter mask has let them through.
        return true;
    }

    void onResult(const SweepTestResult& hit) override
    {
        // Fraction 0 means the collider touched the target before moving. Taking it as the closest
        // hit would pin an object to the floor it stands on, so its normal is summed and
        // sweepCollider judges the direction later.
        if (hit.hitFraction == 0.0f)
        {
            contactSum += hit.normal;
            return;
        }
        // The comparison is strict, so of two hits at the same fraction the first reported one
        // stays.
        if (hit.hitFraction < m_closestHitFraction)
        {
            closest = hit;
            m_closestHitFraction = hit.hitFraction;
        }
    }

    SweepTestResult closest;
    ZEPH::Vector3 contactSum{0.0f, 0.0f, 0.0f};

private:
    const Object& m_mover;
};

// The script's closest sweep: everything the group and mask let through but the swept collider,
// which the sweep starts inside.
class ClosestSweepBesides : public ClosestCollisionTest<SweepTestCallback>
{
public:
    explicit ClosestSweepBesides(const btCollisionObject* own)
        : m_pOwn(own)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // The proxy's client object is the collision object itself, so comparing pointers leaves
        // out the swept collider before the group and mask are looked at.
        return proxy->m_clientObject != m_pOwn && ClosestCollisionTest<SweepTestCallback>::needsCollision(proxy);
    }

private:
    const btCollisionObject* m_pOwn;
};

// The objects a collider touches: entities alive in the map, and 0 for anything that is no
// object.
class CollisionListTest : public ContactTestCallback
{
public:
    explicit CollisionListTest(const Object& self)
        : m_self(self)
    {
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        const auto* object = dynamic_cast<const Object*>(instance);
        // Things that are no object are let through on purpose: they appear in the list as id 0.
        if (object == nullptr)
            return true;
        const Entity* entity = object->asEntity();
        return entity != nullptr && object != &m_self && object->isActiveInMap() && entity->curHp > 0.0f;
    }

    // The set merges repeated contacts and sorts the ids: four contacts with entity 12 and two
    // with blocks give 0, 12.
    void onResult(const ContactTestResult& contact) override { ids.insert(contact.target.getObjectID()); }

    std::set<std::int32_t> ids;

private:
    const Object& m_self;
};
}

std::pair<std::int32_t, std::int32_t> Object::colliderFilter() const
{
    // While the collider is in the physics world, its proxy holds the pair it was actually added
    // with, so that pair wins. Outside the world there is no proxy, and the pair is the one it
    // would be added with.
    if (const btBroadphaseProxy* proxy = m_pCollisionObject != nullptr ? m_pCollisionObject->getBroadphaseHandle() : nullptr)
        return {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
    return effectiveCollisionFilter();
}

// Builds the mask of what a move may meet. Under the new filtering it is a single stored mask;
// under the legacy one it is put together from the configuration's check flags, and with no flag
// set it stays 0.
std::int32_t Object::moveTestMask(float startHeight, float endHeight) const
{
    std::uint32_t mask = 0;
    // A negative m_moveCollisionFilterMask means no separate mask for moves, and the collider's
    // own is used; 0 is a real mask that meets nothing.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        mask = static_cast<std::uint32_t>(m_moveCollisionFilterMask >= 0 ? m_moveCollisionFilterMask : colliderFilter().second);
    else
    {
        const ObjectConfig& config = *m_config;
        // Blocks are left out when both ends are at 256 or above: a move from 300 to 260 skips
        // them, one from 300 to 250 does not.
        if (config.checkBlockCollision && !(startHeight >= LegacyBlockCeiling && endHeight >= LegacyBlockCeiling))
            mask |= LegacyCollisionBits::Blocks;
        // An object with a group or mask of its own meets the groups in its mask, shifted as in
        // effectiveCollisionFilter; one with neither meets the general Objects bit.
        if (config.checkObjectCollision)
            mask |= m_collisionGroup != 0 || m_collisionMask != 0
                        ? static_cast<std::uint32_t>(m_collisionMask) << LegacyCollisionBits::ObjectGroupShift
                        : LegacyCollisionBits::Objects;
        if (config.checkPartCollision)
            mask |= LegacyCollisionBits::Parts;
        if (config.checkTerrainCollision)
            mask |= LegacyCollisionBits::Terrain;
        if (config.checkStaticCollisionBox)
            mask |= LegacyCollisionBits::StaticCollisionBoxes;
    }
    // Exclusions come last, so they win over the bits set above in both filtering modes.
    if (m_bExcludeGroupsInTest)
        mask &= ~static_cast<std::uint32_t>(getTestExcludedGroups());
    return static_cast<std::int32_t>(mask);
}

SweepResult Object::sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset)
{
    TestTarget target;
    return sweepCollider(displacement, offset, target);
}

// Sweeps without moving anything. The offset shifts the start of the sweep, and moveRatio is the
// share of the displacement that can be travelled. The target is cleared first, so a sweep that
// hits nothing does not leave the previous one behind.
SweepResult Object::sweepCollider(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset,
                                  TestTarget& target) const
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::testMove");
    SweepResult result;
    target = TestTarget();
    // NaN or the unset marker would reach Bullet's broadphase as a box without bounds.
    if (!isSweepable(displacement) || !isSweepable(offset))
    {
        // Reported as fully blocked, so moveUntilCollideRatio does not move the object by such a
        // displacement.
        result.collided = true;
        result.moveRatio = 0.0f;
        return result;
    }
    const ObjectConfig& config = *m_config;
    const bool checksAnything = config.checkBlockCollision || config.checkObjectCollision ||
                                config.checkPartCollision || config.checkTerrainCollision ||
                                config.checkCollisionObjectCollision;
    const float length = displacement.length();
    // A zero length has to leave here, because the skin scaling below divides by it.
    if (m_pCollisionObject == nullptr || m_pMapInstance == nullptr || !checksAnything || length == 0.0f)
        return result;

    ObjectMoveSweep sweep(*this);
    sweep.m_collisionFilterGroup = colliderFilter().first;
    const float startHeight = getPosition().y + offset.y;
    sweep.m_collisionFilterMask = moveTestMask(startHeight, startHeight + displacement.y);
    btTransform from = m_pCollisionObject->getWorldTransform();
    from.getOrigin() += toBullet(offset);
    // Both transforms keep the collider's rotation, so the sweep is a pure shift.
    btTransform to = from;
    // Lengthens the path by the skin: a displacement of length 2 is scaled by 1.01 and swept over
    // 2.02.
    to.getOrigin() += toBullet(displacement * ((length + MoveSkin) / length));
    m_pMapInstance->getPhysicsWorld().sweepTest(m_pCollisionObject->getCollisionShape(), from, to, sweep, 0.0f);

    if (sweep.m_closestHitFraction < 1.0f)
    {
        // The fraction refers to the lengthened path. For length 2 and a hit at 0.5, 1.01 is
        // travelled; less the skin that leaves 0.99, a ratio of 0.495. A hit within the first 0.02
        // gives 0 instead of a negative ratio.
        const float travelled = sweep.m_closestHitFraction * (length + MoveSkin);
        result.collided = true;
        result.moveRatio = travelled > MoveSkin ? (travelled - MoveSkin) / length : 0.0f;
        target = sweep.closest.target;
        result.targetKind = target.getKind();
        result.targetPayload = target.getKind() == TestTarget::InstanceTarget ? target.getInstanceId() : 0;
        result.normal = sweep.closest.normal;
        result.point = sweep.closest.position;
    }
    // Normalising needs a vector that is not zero, so this is skipped when no starting contact
    // left a sum.
    if (sweep.contactSum != ZEPH::Vector3::ZERO)
    {
        result.outNormal = sweep.contactSum;
        result.outNormal.normalise();
        // Already touching something the move would press into: it goes nowhere.
        if (result.outNormal.dot(displacement) < 0.0f)
        {
            result.collided = true;
            result.moveRatio = 0.0f;
        }
    }
    return result;
}

void Object::moveUntilCollide(const ZEPH::Vector3& displacement) { moveUntilCollideRatio(displacement); }

float Object::moveUntilCollideRatio(const ZEPH::Vector3& displacement)
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::moveUntilCollide");
    // The target is written into m_lastMoveTarget on each call, and a move that meets nothing
    // clears it.
    const SweepResult result = sweepCollider(displacement, ZEPH::Vector3::ZERO, m_lastMoveTarget);
    // Skipping at 0 also keeps out a rejected displacement: NaN times 0 is still NaN, and move
    // would log it as an error.
    if (result.moveRatio > 0.0f)
        move(displacement * result.moveRatio);
    return result.moveRatio;
}

// Tells whether the other object stops this one. The answer is not symmetric: the collision flag,
// health and riding state are the other's, while the scene is this object's.
bool Object::canCollideWith(const Object& other) const
{
    if (&other == this || !other.m_config->collision)
        return false;
    if (const Entity* entity = other.asEntity())
    {
        if (entity->curHp <= 0.0f)
            return false;
        // An entity hitched to this object does not get in its way.
        if (entity->hitchingToId != 0 && entity->hitchingToId == objID)
            return false;
        // The mover's own disableCollision is looked at just for entities; other objects still
        // block it.
        if (const Entity* self = asEntity(); self != nullptr && self->prop.disableCollision != 0)
            return false;
        if (entity->rideOnId != 0)
            return false;
        // Camps 2 and 2 pass through each other; 1 and 2, or 0 and 0, do not.
        const std::int32_t camp = m_config->collisionCamp;
        const std::int32_t otherCamp = other.m_config->collisionCamp;
        // Shared camps pass through each other; camp 0 is no camp.
        if (camp + otherCamp > 0 && camp == otherCamp)
            return false;
    }
    return other.getSelectable() && sceneLetsCollide(*this);
}

bool Object::canCollideWithBlock(const BlockPos& pos) const
{
    if (m_pMapInstance != nullptr)
    {
        const std::shared_ptr<BlockConfig> config = m_pMapInstance->getBlockConfig(pos, false);
        // A block without a configuration is not excused and stays an obstacle.
        if (config != nullptr && !config->collidableWithObj)
            return false;
    }
    if (!sceneLetsCollide(*this))
        return false;
    // Testing for an empty ignore list first saves looking up the block id for each candidate
    // block.
    if (m_ignoreBlocks.empty() || m_pMapInstance == nullptr)
        return true;
    return m_ignoreBlocks.count(static_cast<std::int32_t>(m_pMapInstance->getBlockId(pos))) == 0;
}

bool Object::canCollideWithPart(const MovableNode& part) const { return part.getSelectable() && sceneLetsCollide(*this); }

bool Object::isActiveInMap() const
{
    if (m_bRemoved || m_pMapInstance == nullptr)
        return false;
    const ZEPH::Vector3& position = getPosition();
    // One unset component is enough for the object to count as having no place in the map.
    return position.x != UnsetComponent && position.y != UnsetComponent && position.z != UnsetComponent;
}

// Runs a contact test where the collider stands now and returns the distinct ids in ascending
// order. Without a collider or map the list is empty.
std::vector<std::int32_t> Object::getCollisionList() const
{
    if (m_pCollisionObject == nullptr || m_pMapInstance == nullptr)
        return {};
    CollisionListTest test(*this);
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        test.m_collisionFilterGroup = m_collisionGroup;
        test.m_collisionFilterMask = m_collisionMask;
    }
    else
    {
        // Group 1 is Bullet's default group. The mask follows the object rule of moveTestMask, but
        // without its configuration flags, so blocks, parts and terrain are not asked for by bits
        // of their own.
        test.m_collisionFilterGroup = 1;
        test.m_collisionFilterMask =
            m_collisionGroup == 0 && m_collisionMask == 0
                ? static_cast<std::int32_t>(LegacyCollisionBits::Objects)
                : static_cast<std::int32_t>(static_cast<std::uint32_t>(m_collisionMask) << LegacyCollisionBits::ObjectGroupShift);
    }
    m_pMapInstance->getPhysicsWorld().contactTest(m_pCollisionObject.get(), test);
    return std::vector<std::int32_t>(test.ids.begin(), test.ids.end());
}

// Tests just these two colliders against each other. Camps, health and this object's own group and
// mask play no part; an unknown entity or a missing collider counts as no collision.
bool Object::checkEntityCollision(std::int32_t entityId) const
{
    const Entity* entity = m_pWorld != nullptr ? m_pWorld->getEntity(entityId) : nullptr;
    if (entity == nullptr || entity->getCollisionObject() == nullptr || m_pCollisionObject == nullptr ||
        m_pMapInstance == nullptr)
        return false;
    ClosestCollisionTest<ContactTestCallback> test;
    test.m_collisionFilterGroup = 1;
    test.m_collisionFilterMask = -1;
    m_pMapInstance->getPhysicsWorld().contactPairTest(m_pCollisionObject.get(), entity->getCollisionObject(), test);
    return test.hit;
}

// Returns whether the sweep could run, not whether it hit: a clear path gives true with a default
// result, and a refused call gives false and leaves closest untouched.
bool Object::sweepClosest(const ZEPH::Vector3& direction, float distance, std::int32_t mask,
                          SweepTestResult& closest) const
{
    if (m_pCollisionObject == nullptr || m_pMapInstance == nullptr || !isSweepable(direction) || !std::isfinite(distance))
        return false;
    ZEPH::Vector3 way = direction;
    // Distance alone sets the reach: direction (0, 0, 2) with distance 5 ends 5 away, not 10. A
    // direction of almost no length is left as it is, since normalising it would mean dividing by
    // nearly 0.
    if (way.length() > 1e-8f)
        way.normalise();
    ClosestSweepBesides test(m_pCollisionObject.get());
    test.m_collisionFilterGroup = -1;
    test.m_collisionFilterMask = mask;
    // The shape starts unrotated at the object's position, whereas sweepCollider starts from the
    // collider's own transform.
    const btVector3 start = toBullet(getPosition());
    const btTransform from(btQuaternion::getIdentity(), start);
    const btTransform to(btQuaternion::getIdentity(), start + toBullet(way * distance));
    m_pMapInstance->getPhysicsWorld().sweepTest(m_pCollisionObject->getCollisionShape(), from, to, test, 0.0f);
    closest = test.hit ? test.result : SweepTestResult();
    return true;
}
}
