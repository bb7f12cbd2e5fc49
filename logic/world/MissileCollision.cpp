/*
 * Finds what a missile meets in one tick and carries out the configured reaction. The hits come
 * from a sweep along motion or, nearly at rest, from a contact test, narrowed beforehand by a
 * filter mask and acceptsCandidate. Under physical simulation they only yield a rebound normal;
 * otherwise collide sorts them by distance and hands them one by one to handleHit. The member
 * naming the last hit is set before its script event is raised, so that a handler can read it.
 */
#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/Entity.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Missile.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace QUADRON
{
namespace
{
// Motions no longer than this are met by a contact test instead of a sweep.
constexpr float SweepMinLength = 0.0001f;

// Which instance bodies the missile may meet: parts and other instances, and living entities
// that are no relation of the shooter unless the configuration allows.
bool acceptsCandidate(const Missile& missile, const Entity& shooter, const Instance* instance)
{
    const auto* object = dynamic_cast<const Object*>(instance);
    if (object == nullptr)
        return true;
    // Objects that are no entity are refused, as are entities with a static collider.
    const Entity* entity = object->asEntity();
    if (entity == nullptr || entity->config->useStaticCollider)
        return false;
    // Camp 0 is no camp: two entities of camp 0 can still meet, two of camp 5 cannot unless the
    // one hit counts as a player.
    const std::int32_t camp = shooter.config->collisionCamp;
    if (camp == entity->config->collisionCamp && camp != 0 && !entity->countsAsPlayer())
        return false;
    const MissileConfig& config = *missile.getMissileConfig();
    // Without canHitOwner three relations are refused: for owner 7 these are entity 7, whatever
    // entity 7 owns, and the entity that owns the shooter.
    const std::int32_t owner = missile.getOwnerId();
    if (!config.canHitOwner &&
        (entity->getObjID() == owner || entity->getOwnerId() == owner || entity->getObjID() == shooter.getOwnerId()))
        return false;
    if (entity->curHp <= 0.0f || entity->isRemoved())
        return false;
    return config.canHitRider || entity->getHitchingId() == 0;
}

template <typename Base>
class MissileHitTest : public AllHitsCollisionTest<Base>
{
public:
    MissileHitTest(const Missile& missile, const Entity& shooter) : m_missile(missile), m_shooter(shooter) {}

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        return acceptsCandidate(m_missile, m_shooter, instance);
    }

private:
    const Missile& m_missile;
    const Entity& m_shooter;
};

std::pair<std::int32_t, std::int32_t> testFilter(const Missile& missile, const MissileConfig& config)
{
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        if (const btBroadphaseProxy* proxy = missile.getRigidBody()->getBroadphaseHandle())
            return {proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask};
        return missile.effectiveCollisionFilter();
    }
    std::uint32_t mask = 0;
    if (config.collideBlock != 0)
        mask |= LegacyCollisionBits::Blocks;
    if (config.collideEntity != 0)
    {
        // A collision mask names the object groups to meet. Without one, group 0 gets the general
        // Objects bits, while a nonzero group adds no object bits at all.
        if (missile.getCollisionMask() != 0)
            mask |= static_cast<std::uint32_t>(missile.getCollisionMask()) << LegacyCollisionBits::ObjectGroupShift;
        else if (missile.getCollisionGroup() == 0)
            mask |= LegacyCollisionBits::Objects;
    }
    if (config.collidePart != 0)
        mask |= LegacyCollisionBits::Parts;
    // Group 1: the physics world gives the test the collider's own group.
    return {1, static_cast<std::int32_t>(mask)};
}

// Runs the query and copies its results into hits. Base picks the query at compile time and with
// it the key's unit: a fraction of motion for a sweep, a distance for a contact test. Without a
// map hits stays empty, which collide takes as nothing met.
template <typename Base>
void collect(Missile& missile, const Entity& shooter, const MissileConfig& config, Missile::HitList& hits)
{
    MissileHitTest<Base> test(missile, shooter);
    const auto [group, mask] = testFilter(missile, config);
    test.m_collisionFilterGroup = group;
    test.m_collisionFilterMask = mask;
    MapInstance* map = missile.getMap();
    if (map == nullptr)
        return;
    if constexpr (std::is_base_of_v<SweepTestCallback, Base>)
        map->getPhysicsWorld().sweepTestObject(missile.getRigidBody(), missile.motion, test, 0.0f);
    else
        map->getPhysicsWorld().contactTest(missile.getRigidBody(), test);
    hits.reserve(test.results.size());
    for (const auto& result : test.results)
    {
        float key = 0.0f;
        if constexpr (std::is_base_of_v<SweepTestCallback, Base>)
            key = result.hitFraction;
        else
            key = result.distance;
        hits.push_back({result.target, result.normal, result.position, key});
    }
}
}

bool Missile::collide(const Entity& shooter)
{
    ZEPH_PROFILE_NAMED("MissileTickcollider");
    const MissileConfig& config = *m_missileConfig;
    const float length = motion.length();
    const bool sweep = length > SweepMinLength;
    HitList hits;
    if (sweep)
        collect<SweepTestCallback>(*this, shooter, config, hits);
    else
        collect<ContactTestCallback>(*this, shooter, config, hits);
    if (hits.empty())
        return false;
    // The tolerance in the unit of the collected keys, 0.001 in space: for a motion 0.5 long that
    // is a sweep fraction of 0.002, while contact keys are distances already.
    const float t = sweep ? 0.001f / length : 0.001f;
    if (config.enablePhysicalSimulation)
    {
        applyPhysicalRebound(averageNearNormal(hits, t));
        return false;
    }
    const ZEPH::Vector3 here = getPosition();
    for (Hit& hit : hits)
        hit.key = hit.position.distance(here);
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.key < b.key; });
    ZEPH::Vector3 n(0.0f, 0.0f, 0.0f);
    // Only the two rebounding modes use the normal, so it stays zero for the others. The sort has
    // to come first, because averageNearNormal measures from the first entry.
    if (config.collideBlock == 2 || config.collideEntity == 3)
        n = averageNearNormal(hits, t);
    for (const Hit& hit : hits)
    {
        // A hit can answer false and still have made the missile vanish, as a part does; the tick
        // check then keeps the remaining hits from raising events.
        if (handleHit(hit, sweep ? hit.key : 0.0f, n) || m_vanishTick != 0)
            return true;
    }
    return false;
}

bool Missile::handleHit(const Hit& hit, float x, const ZEPH::Vector3& n)
{
    if (hit.target.getKind() == TestTarget::Block)
    {
        const BlockPos& pos = hit.target.getBlockPos();
        m_lastHitBlock = {pos.x, pos.y, pos.z};
        return onBlockContact(x, n);
    }
    if (hit.target.getKind() != TestTarget::InstanceTarget)
        return false;
    Instance* instance = hit.target.findInstance();
    if (instance == nullptr)
        return false;
    if (const auto* object = dynamic_cast<const Object*>(instance))
        return onEntityContact(object->getObjID(), x, n);
    if (BasePart::fromInstance(instance) != nullptr)
    {
        m_lastHitPartId = hit.target.getInstanceId();
        raise("onHitPart");
        vanish();
    }
    return false;
}

// The second advance must follow the reflection, since it travels along the new motion. A motion
// of (1, -1, 0) on the normal (0, 1, 0) has a dot product of -1 and becomes (1, 1, 0). m_targetDir
// is mirrored too, so both keep agreeing after the bounce.
void Missile::reboundBy(float x, const ZEPH::Vector3& n)
{
    advanceBy(motion * x);
    motion = reflect(motion, n);
    m_targetDir = reflect(m_targetDir, n);
    advanceBy(motion * (1.0f - x));
}

bool Missile::onBlockContact(float x, const ZEPH::Vector3& n)
{
    // Raised in every mode, 0 included, and before the missile moves.
    raise("onTouchBlock");
    switch (m_missileConfig->collideBlock)
    {
    case 1:
        advanceBy(motion * x);
        vanish();
        return true;
    case 2:
        reboundBy(x, n);
        raise("onReboundBlock");
        return true;
    case 3:
        advanceBy(motion * x);
        motion = ZEPH::Vector3::ZERO;
        return true;
    case 4:
        advanceBy(motion * x);
        raise("onHitBlock");
        // False lets collide go on to the next hit in the same tick.
        return false;
    default:
        return false;
    }
}

bool Missile::onEntityContact(std::int32_t id, float x, const ZEPH::Vector3& n)
{
    const MissileConfig& config = *m_missileConfig;
    const std::int32_t mode = config.collideEntity;
    const Entity* entity = getWorld() != nullptr ? getWorld()->getEntity(id) : nullptr;
    // These modes read the entity, so an id that the world does not know counts as no hit; the
    // others need the id alone.
    if ((mode == 3 || mode == 4 || mode == 5) && entity == nullptr)
        return false;
    switch (mode)
    {
    case 0:
        return false;
    case 2:
        return id == m_targetId && hitEntity(id);
    case 3:
        if (entity->config->reboundMissile)
        {
            reboundBy(x, n);
            return true;
        }
        return hitEntity(id);
    case 4:
        return entity->countsAsPlayer() && hitEntity(id);
    case 5:
        return entity->config->canHitByMissile && hitEntity(id);
    case 6:
        return std::find(m_canHitEntityIds.begin(), m_canHitEntityIds.end(), id) != m_canHitEntityIds.end() &&
               hitEntity(id);
    default:
        return hitEntity(id);
    }
}

// Reports the hit unless the same entity was reported less than hitInterval ticks ago. With an
// interval of 10 and a hit at tick 100, tick 109 is refused and tick 110 counts; a refused contact
// does not renew the stored tick. An interval of 0 or less reports each contact. The answer is
// false either way, so the missile flies on through unless a handler makes it vanish.
bool Missile::hitEntity(std::int32_t id)
{
    const std::int32_t interval = m_missileConfig->hitInterval;
    const std::int32_t tickNow = now();
    if (interval > 0)
    {
        const auto found = m_entityHitTicks.find(id);
        if (found != m_entityHitTicks.end() && tickNow - found->second < interval)
            return false;
        m_entityHitTicks[id] = tickNow;
    }
    m_lastHitEntityId = id;
    raise("onHitEntity");
    return false;
}
}
