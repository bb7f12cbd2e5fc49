#include "engine/config/WorldConfig.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/physics/InstanceRigidBody.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/ObjectSphere.h"
#include "logic/world/World.h"

#include <cmath>
#include <limits>
#include <utility>

namespace QUADRON
{
namespace
{
// The legacy mask bits of an object with a group: blocks, parts, terrain and Bullet's default group.
constexpr std::uint32_t LegacyObjectMaskBits =
    LegacyCollisionBits::Blocks | LegacyCollisionBits::Parts | LegacyCollisionBits::Terrain | 0x1u;
constexpr std::int32_t LegacyStaticGroup = 130;
constexpr std::int32_t LegacyStaticMask = 517;
constexpr std::int32_t LegacyPlainGroup = 132;
constexpr std::int32_t LegacyPlainMask = -1;

bool isFiniteVector(const ZEPH::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool hasUnsetComponent(const ZEPH::Vector3& v)
{
    return v.x == Object::UnsetComponent || v.y == Object::UnsetComponent || v.z == Object::UnsetComponent;
}

// The floor as int32; a value outside the int32 range (or NaN) gives its smallest value.
// Truncated and corrected in float: every object's late tick takes three, and the floor through
// double costs more than the rest of a still object's tick.
std::int32_t floorToCell(float value)
{
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return std::numeric_limits<std::int32_t>::min();
    const auto truncated = static_cast<std::int32_t>(value);
    return value < static_cast<float>(truncated) ? truncated - 1 : truncated;
}
}

void Object::setMap(MapInstance* map)
{
    // The collider leaves the old map's physics world with the map: nothing could take it out
    // once the object forgot the map, and the world would keep it after the object deleted it.
    if (map != m_pMapInstance)
        leavePhysicsWorld();
    m_pMapInstance = map;
    m_mapId = map != nullptr ? map->getMapId() : 0;
}

std::int32_t Object::maskFromCollisionMatrix(std::int32_t group)
{
    const ZEPH::WorldConfig::CollisionMatrix& matrix = ZEPH::WorldConfig::get().collisionMatrix;
    const auto bits = static_cast<std::uint32_t>(group);
    std::uint32_t mask = 0;
    for (std::uint32_t bit = 0; bit < ZEPH::WorldConfig::LayerCount; ++bit)
        if ((bits & (1u << bit)) != 0)
            mask |= matrix[bit];
    return static_cast<std::int32_t>(mask);
}

std::pair<std::int32_t, std::int32_t> Object::effectiveCollisionFilter() const
{
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return {m_collisionGroup, m_collisionMask};
    if (m_collisionGroup != 0 || m_collisionMask != 0)
    {
        // Shifted as unsigned: high groups wrap instead of overflowing.
        const std::uint32_t group = (static_cast<std::uint32_t>(m_collisionGroup) << LegacyCollisionBits::ObjectGroupShift) | LegacyCollisionBits::Objects;
        const std::uint32_t mask = (static_cast<std::uint32_t>(m_collisionMask) << LegacyCollisionBits::ObjectGroupShift) | LegacyObjectMaskBits;
        return {static_cast<std::int32_t>(group), static_cast<std::int32_t>(mask)};
    }
    if (m_config->useStaticCollider)
        return {LegacyStaticGroup, LegacyStaticMask};
    return {LegacyPlainGroup, LegacyPlainMask};
}

void Object::addToPhysicsWorld()
{
    if (m_pMapInstance == nullptr || m_pCollisionObject == nullptr || getScene() == nullptr || m_bInPhysicsWorld)
        return;
    const auto [group, mask] = effectiveCollisionFilter();
    m_pMapInstance->getPhysicsWorld().addRigidBody(m_pCollisionObject.get(), group, mask);
    m_bInPhysicsWorld = true;
}

void Object::leavePhysicsWorld()
{
    if (m_pMapInstance == nullptr || m_pCollisionObject == nullptr || !m_bInPhysicsWorld)
        return;
    m_pMapInstance->getPhysicsWorld().removeObject(m_pCollisionObject.get(), m_pCollisionObject);
    m_bInPhysicsWorld = false;
}

void Object::refreshPhysicsMembership()
{
    if (m_pMapInstance == nullptr)
        return;
    leavePhysicsWorld();
    addToPhysicsWorld();
}

void Object::setCollisionGroup(std::int32_t group)
{
    m_collisionGroup = group;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering && !m_bMaskSet)
        m_collisionMask = maskFromCollisionMatrix(group);
    refreshPhysicsMembership();
}

void Object::setCollisionMask(std::int32_t mask)
{
    m_collisionMask = mask;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        m_bMaskSet = true;
    refreshPhysicsMembership();
}

void Object::setCollisionGroupAndMask(std::int32_t group, std::int32_t mask)
{
    // The constructor's rule, so that the configuration's pair gives the filter built with it.
    takeCollisionFilter(group, mask);
    refreshPhysicsMembership();
}

void Object::takeCollisionFilter(std::int32_t group, std::int32_t mask)
{
    m_collisionGroup = group;
    m_collisionMask = mask;
    if (!ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return;
    if (m_collisionGroup == 0)
        m_collisionGroup = 1;
    m_bMaskSet = m_collisionMask != 0;
    if (!m_bMaskSet)
        m_collisionMask = maskFromCollisionMatrix(m_collisionGroup);
}

void Object::setMapID(std::int32_t mapId)
{
    MapInstance* target = mapId != 0 && m_pWorld != nullptr ? m_pWorld->findMapInstance(mapId) : nullptr;
    if (target == m_pMapInstance)
        return;
    // Leaving the old map takes the object out of its scene, which scripts hear: a handler may
    // close the target (map:close()), which is then joined no more, or file the object in a
    // map itself, where it then stays.
    const std::shared_ptr<MapInstance> heldTarget = target != nullptr ? target->heldForWalk() : nullptr;
    m_blockCell[0] = m_blockCell[1] = m_blockCell[2] = UnfiledCell;
    if (m_pMapInstance != nullptr)
    {
        leavePhysicsWorld();
        m_pMapInstance->leaveObject(this);
    }
    if (target != nullptr && !target->isClosed() && m_pMapInstance == nullptr)
    {
        target->joinObject(this);
        addToPhysicsWorld();
    }
}

void Object::setPosition(const ZEPH::Vector3& position)
{
    if (!isFiniteVector(position))
    {
        ZEPH_LOG_ERROR("setPosition with invalid pos: %f,%f,%f", position.x, position.y, position.z);
        return;
    }
    const ZEPH::Vector3 current = getPosition();
    if (position.x == current.x && position.y == current.y && position.z == current.z)
        return;
    if (hasUnsetComponent(position))
    {
        if (m_pCollisionObject != nullptr && !m_parkedColliderOffset)
        {
            const btVector3& origin = m_pCollisionObject->getWorldTransform().getOrigin();
            m_parkedColliderOffset = ZEPH::Vector3(origin.x(), origin.y(), origin.z()) - current;
        }
        move(ZEPH::Vector3(ParkingComponent - current.x, ParkingComponent - current.y, ParkingComponent - current.z));
        return;
    }
    const std::optional<ZEPH::Vector3> parkedOffset = std::exchange(m_parkedColliderOffset, std::nullopt);
    if (hasUnsetComponent(current))
    {
        // No difference to an unset position is finite: start from the origin.
        MovableNode::setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        move(position);
    }
    else
        move(position - current);
    // Back from the parking point, the collider takes the offset it had, not the coarse difference.
    if (parkedOffset && m_pCollisionObject != nullptr)
    {
        const ZEPH::Vector3 origin = position + *parkedOffset;
        m_pCollisionObject->getWorldTransform().setOrigin(btVector3(origin.x, origin.y, origin.z));
        markAabbDirty();
    }
}

void Object::move(const ZEPH::Vector3& displacement)
{
    if (displacement.x == 0.0f && displacement.y == 0.0f && displacement.z == 0.0f)
        return;
    if (!isFiniteVector(displacement))
    {
        ZEPH_LOG_ERROR("move with invalid displacement: %f,%f,%f", displacement.x, displacement.y, displacement.z);
        return;
    }
    // Every line the move and its box refresh touch is asked for at once: moving thousands of
    // objects, each would otherwise wait for one after the other. The work that needs no
    // collider comes before the collider's own, which waits for its body.
    InstanceRigidBody* body = m_pCollisionObject.get();
    if (body != nullptr)
        body->prefetchMoveLines();
    prefetchWorldTransform();
    __builtin_prefetch(&getAllChild());
    __builtin_prefetch(&m_pWorld, 1);
    // Worked out before it is stored: normalising in place reads back the stores just made.
    m_lastMoveDir = displacement.normalisedCopy();
    markAabbDirty();
    if (body != nullptr)
    {
        btTransform& transform = body->getWorldTransform();
        transform.setOrigin(transform.getOrigin() + btVector3(displacement.x, displacement.y, displacement.z));
    }
    MovableNode::setPosition(getPosition() + displacement);
}

void Object::tick() { m_bCellChanged = false; }

void Object::lateTick()
{
    ZEPH_PROFILE_NAMED("QUADRON::Object::lateTick");
    if (m_pMapInstance == nullptr)
        return;
    const ZEPH::Vector3& position = getPosition();
    const std::int32_t cell[3] = {floorToCell(position.x), floorToCell(position.y), floorToCell(position.z)};
    if (cell[0] == m_blockCell[0] && cell[1] == m_blockCell[1] && cell[2] == m_blockCell[2])
    {
        m_bCellChanged = false;
        return;
    }
    m_bCellChanged = true;
    m_blockCell[0] = cell[0];
    m_blockCell[1] = cell[1];
    m_blockCell[2] = cell[2];
    // Others' spheres test this object in the map's next sphere phase; its own re-check now.
    m_pMapInstance->queueObjectSphereCheck(this);
    refreshOwnObjectSpheres();
}

void Object::recordPosition()
{
    m_prevMapId = getMapID();
    m_prevPosition = getPosition();
}
}
