/*
 * Keeps the map's own collider, its static colliders and its added collision objects, and moves
 * them in and out of the physics world. The map's members own the objects, so taking them out of
 * the world does not drop them and they can be put back later. Whether an object is in the world
 * is read from its broadphase handle, which makes repeated adds and removals harmless. Group and
 * mask are worked out anew at each add.
 */
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/script/TableVisitor.h"
#include "logic/physics/ColliderConfig.h"
#include "logic/physics/CollisionFilter.h"
#include "logic/physics/ShapeManagingCollider.h"
#include "logic/world/MapInstance.h"

#include <btBulletCollisionCommon.h>
#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Group and mask of each collider kind, under the collision matrix or the older fixed filters.
bool mapUsesNewCollisionFiltering() { return ZEPH::WorldConfig::get().useNewCollisionFiltering; }

void staticColliderFilter(int& group, int& mask)
{
    group = mapUsesNewCollisionFiltering() ? 1 : 256;
    mask = mapUsesNewCollisionFiltering() ? CollisionFilter::maskOfGroup(1) : 128;
}

void addedObjectFilter(int& group, int& mask)
{
    group = mapUsesNewCollisionFiltering() ? 1 : 256;
    mask = mapUsesNewCollisionFiltering() ? CollisionFilter::maskOfGroup(1) : 129;
}
}

// An object already in the world keeps the group and mask it entered with, so a changed filter
// takes effect only after a removal and a new add.
void MapInstance::addToWorldOnce(btCollisionObject* object, int group, int mask)
{
    // A handle means it is in the world already: Bullet must not get it twice.
    if (object != nullptr && object->getBroadphaseHandle() == nullptr)
        m_physicsWorld.addObject(object, group, mask);
}

void MapInstance::removeFromWorld(const std::shared_ptr<btCollisionObject>& object)
{
    // The world may defer the removal past its current walk: the reference keeps the object.
    if (object != nullptr && object->getBroadphaseHandle() != nullptr)
        m_physicsWorld.removeObject(object.get(), object);
}

void MapInstance::removeStaticColliders()
{
    for (const auto& collider : m_staticColliders)
        removeFromWorld(collider);
}

void MapInstance::addStaticColliders()
{
    int group = 0;
    int mask = 0;
    staticColliderFilter(group, mask);
    for (const auto& collider : m_staticColliders)
        addToWorldOnce(collider.get(), group, mask);
}

void MapInstance::removeMapCollider() { removeFromWorld(m_pMapCollider); }

void MapInstance::addMapCollider()
{
    if (m_pMapCollider == nullptr)
        return;
    // The fixed filter, used when the collision matrix is off and the map keeps the default: 129
    // is bits 128 and 1.
    int group = 256;
    int mask = 129;
    if (mapUsesNewCollisionFiltering())
    {
        group = m_nCollisionGroup;
        mask = m_nCollisionMask;
    }
    else if (!m_bUseDefaultCollisionFilter)
    {
        // The map's own values move up 12 bits, clear of the fixed filter values such as 128 and
        // 256, and the mask keeps 129 as well. Group 3 becomes 12288, and mask 5 becomes 5 * 4096
        // + 129 = 20609.
        group = m_nCollisionGroup << 12;
        mask = m_nCollisionMask * 4096 + 129;
    }
    addToWorldOnce(m_pMapCollider.get(), group, mask);
}

void MapInstance::addAllToPhysics()
{
    addMapCollider();
    addStaticColliders();
    int group = 0;
    int mask = 0;
    addedObjectFilter(group, mask);
    for (const auto& object : m_addedCollisionObjects)
        addToWorldOnce(object.get(), group, mask);
}

void MapInstance::removeAddedCollisionObjects()
{
    for (const auto& object : m_addedCollisionObjects)
        removeFromWorld(object);
}

void MapInstance::removeAllColliders()
{
    removeStaticColliders();
    removeAddedCollisionObjects();
    removeMapCollider();
}

// The object must not be null. Its number is both returned and stored as the user index, and the
// object stays listed, so addAllToPhysics brings it back after a removal.
std::uint32_t MapInstance::addCollisionObject(std::shared_ptr<btCollisionObject> object)
{
    const std::uint32_t number = m_nNextCollisionObjectNumber++;
    object->setUserIndex(static_cast<int>(number));
    int group = 0;
    int mask = 0;
    addedObjectFilter(group, mask);
    addToWorldOnce(object.get(), group, mask);
    m_addedCollisionObjects.push_back(std::move(object));
    return number;
}

void MapInstance::setMapCollider(std::shared_ptr<btCollisionObject> collider)
{
    // The old collider has to leave first: removeMapCollider works on the member, and after the
    // assignment it could no longer reach the old one. A null collider just leaves the map without
    // one.
    removeMapCollider();
    m_pMapCollider = std::move(collider);
    addMapCollider();
}

bool MapInstance::addStaticCollisionBox(const ZEPH::Vector3& position, lua_State* L, int tableIndex, bool single)
{
    // The pushes below would shift a relative index: -1 would then name the new table instead of
    // the caller's.
    tableIndex = lua_absindex(L, tableIndex);
    if (!lua_istable(L, tableIndex))
    {
        ZEPH_LOG_ERROR("addStaticCollisionBox: map[%d] got no collider table", m_nMapId);
        return false;
    }
    ColliderConfig config;
    if (single)
        config = ColliderConfig::ParseColliderConfig(LUA_REGISTER::TableVisitor(L, tableIndex));
    else
    {
        // The list is the children of one compound collider.
        lua_createtable(L, 0, 2);
        lua_pushliteral(L, "Compound");
        lua_setfield(L, -2, "type");
        lua_pushvalue(L, tableIndex);
        lua_setfield(L, -2, "child");
        config = ColliderConfig::ParseColliderConfig(LUA_REGISTER::TableVisitor(L, -1));
        lua_pop(L, 1);
    }
    if (!config.hasShape())
    {
        ZEPH_LOG_ERROR("addStaticCollisionBox: map[%d] got a collider table without shape", m_nMapId);
        return false;
    }
    btTransform placement = config.getTransform();
    // The position is added to the config's own offset, and its rotation is kept. An offset of (0,
    // 1, 0) at position (5, 2, 5) ends at (5, 3, 5).
    placement.setOrigin(placement.getOrigin() + btVector3(position.x, position.y, position.z));
    auto collider = std::make_shared<ShapeManagingCollider>(std::move(config.shape));
    collider->setCustomDebugColor(btVector3(0, 0, 1));
    collider->setWorldTransform(placement);
    int group = 0;
    int mask = 0;
    staticColliderFilter(group, mask);
    addToWorldOnce(collider.get(), group, mask);
    m_staticColliders.push_back(std::move(collider));
    return true;
}
}
