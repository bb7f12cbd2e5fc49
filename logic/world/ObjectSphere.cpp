#include "logic/world/ObjectSphere.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <lua.hpp>

namespace QUADRON
{
ObjectSphere::ObjectSphere(Object* owner, std::int32_t id, float enterRadius, float leaveRadius, std::int32_t typeMask,
                           const ZEPH::Vector3& offset)
    : m_pOwner(owner)
    , m_nId(id)
    , m_fEnterRadiusSq(enterRadius * enterRadius)
    , m_fLeaveRadiusSq(leaveRadius * leaveRadius)
    , m_nTypeMask(typeMask)
    , m_offset(offset)
{
}

ZEPH::Vector3 ObjectSphere::getCentre() const
{
    const ZEPH::Vector3& base = m_pOwner->getPosition();
    if (m_offset == ZEPH::Vector3::ZERO)
        return base;
    const float theta = -m_pOwner->getYaw() * 0.017453292f;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    return base + ZEPH::Vector3(m_offset.x * c + m_offset.z * s, m_offset.y, m_offset.z * c - m_offset.x * s);
}

bool ObjectSphere::checkInside(Object* object)
{
    ZEPH_PROFILE_NAMED("QUADRON::ObjectSphere::checkInside");
    return counts(object->getTypeCode()) && checkInsideAround(object, getCentre());
}

bool ObjectSphere::checkInsideAround(Object* object, const ZEPH::Vector3& centre)
{
    bool wasInside = false;
    return settleInside(object, distanceSqFrom(object, centre), wasInside);
}

float ObjectSphere::distanceSqFrom(const Object* object, const ZEPH::Vector3& centre)
{
    const ZEPH::Vector3 d = object->getPosition() - centre;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool ObjectSphere::settleInside(Object* object, float distanceSq, bool& wasInside)
{
    const std::int32_t objId = object->getObjID();
    const auto place = insidePlace(objId);
    wasInside = place != m_inside.end() && *place == objId;
    if (!wasInside && distanceSq > m_fEnterRadiusSq)
        return false;
    // Read only near the sphere: a removed object never enters, and leaves when it was inside.
    const bool inside = !object->isRemoved() && distanceSq <= (wasInside ? m_fLeaveRadiusSq : m_fEnterRadiusSq);
    if (inside == wasInside)
        return false;
    if (inside)
        m_inside.insert(place, objId);
    else
        m_inside.erase(place);
    recordChange(objId);
    return true;
}

bool ObjectSphere::removeInside(Object* object)
{
    ZEPH_PROFILE_NAMED("QUADRON::ObjectSphere::removeInside");
    if (!takeInside(object->getObjID()))
        return false;
    recordChange(object->getObjID());
    return true;
}

bool ObjectSphere::removeAllInside()
{
    if (m_inside.empty())
        return false;
    for (const std::int32_t objId : m_inside)
        recordChange(objId);
    m_inside.clear();
    return true;
}

bool ObjectSphere::updateInside()
{
    MapInstance* map = m_pOwner->getMap();
    if (map == nullptr)
        return false;
    bool changed = false;
    // The owner stands still while the map's objects are tested.
    const ZEPH::Vector3 centre = getCentre();
    const std::vector<Object*>& objects = map->getObjects();
    // Beyond both radii an object is outside afterwards and changes only if it was inside: the
    // first pass looks up only the nearer ones, and counts those that were inside. When they are
    // all the ids inside, no farther object was, and the second pass, which looks up the farther
    // ones, is not needed.
    const float nearSq = std::max(m_fEnterRadiusSq, m_fLeaveRadiusSq);
    const std::size_t insideBefore = m_inside.size();
    std::size_t nearInsideBefore = 0;
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 1; i < objects.size(); ++i)
    {
        Object* object = objects[i];
        // The objects lie apart in memory: the next ones' first lines are asked for early.
        if (i + Ahead < objects.size())
            __builtin_prefetch(objects[i + Ahead]);
        // A kind the sphere does not count is never inside it.
        if (!counts(object->getTypeCode()))
            continue;
        const float distanceSq = distanceSqFrom(object, centre);
        // A position of NaN counts as far: the second pass settles it as a full check would.
        if (!(distanceSq <= nearSq))
            continue;
        bool wasInside = false;
        changed |= settleInside(object, distanceSq, wasInside);
        nearInsideBefore += wasInside ? 1 : 0;
    }
    if (nearInsideBefore == insideBefore)
        return changed;
    for (std::size_t i = 1; i < objects.size(); ++i)
    {
        Object* object = objects[i];
        if (!counts(object->getTypeCode()))
            continue;
        const float distanceSq = distanceSqFrom(object, centre);
        bool wasInside = false;
        if (!(distanceSq <= nearSq))
            changed |= settleInside(object, distanceSq, wasInside);
    }
    return changed;
}

void ObjectSphere::callSphereChange()
{
    if (m_changes.empty())
        return;
    World* world = m_pOwner->getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine == nullptr || engine->getState() == nullptr)
    {
        m_changes.clear();
        return;
    }
    // Taken whole first: each object is written for scripts as the list is built, and the game's
    // instance writer may remove this sphere meanwhile; nothing of it is read after.
    struct Change
    {
        Object* object;
        bool inside;
        std::int32_t count;
    };
    std::vector<Change> changes;
    changes.reserve(m_changes.size());
    for (const auto& [objId, count] : m_changes)
        if (Object* object = world->getObject(objId))
            changes.push_back({object, isInside(objId), count});
    m_changes.clear();
    Object* const owner = m_pOwner;
    const std::int32_t id = m_nId;
    if (changes.empty())
        return;
    lua_State* L = engine->getState();
    lua_newtable(L);
    lua_Integer n = 0;
    for (const Change& change : changes)
    {
        lua_createtable(L, 3, 0);
        LUA_REGISTER::LuaValue<Object*>::push(L, change.object);
        lua_rawseti(L, -2, 1);
        lua_pushboolean(L, change.inside);
        lua_rawseti(L, -2, 2);
        lua_pushinteger(L, change.count);
        lua_rawseti(L, -2, 3);
        lua_rawseti(L, -2, ++n);
    }
    const LUA_REGISTER::TableVisitor list(L, -1, true);
    engine->callFunction("object_call", owner, static_cast<const char*>("call_sphereChange"), id, list);
}

ObjectSphere::InsideIds::iterator ObjectSphere::insidePlace(std::int32_t objId)
{
    // Most objects of a map lie beyond the ids inside: no search for them.
    if (m_inside.empty() || objId > m_inside.back())
        return m_inside.end();
    if (objId <= m_inside.front())
        return m_inside.begin();
    return std::lower_bound(m_inside.begin(), m_inside.end(), objId);
}

bool ObjectSphere::takeInside(std::int32_t objId)
{
    const auto place = insidePlace(objId);
    if (place == m_inside.end() || *place != objId)
        return false;
    m_inside.erase(place);
    return true;
}

std::int64_t ObjectSphere::getMemorySize() const
{
    return 4 * (static_cast<std::int64_t>(m_inside.size()) + 2 * static_cast<std::int64_t>(m_changes.size()) + 22);
}
}
