#include "logic/world/ObjectSphere.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"

#include <cmath>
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
    const std::int32_t type = object->getTypeCode();
    if (type < 1 || type > 32 || (m_nTypeMask & (1u << (type - 1))) == 0)
        return false;
    const ZEPH::Vector3 d = object->getPosition() - getCentre();
    const float distanceSq = d.x * d.x + d.y * d.y + d.z * d.z;
    const std::int32_t objId = object->getObjID();
    if (m_inside.count(objId) == 0)
    {
        if (distanceSq > m_fEnterRadiusSq)
            return false;
        m_inside.insert(objId);
    }
    else
    {
        if (distanceSq <= m_fLeaveRadiusSq)
            return false;
        m_inside.erase(objId);
    }
    recordChange(objId);
    return true;
}

bool ObjectSphere::removeInside(Object* object)
{
    ZEPH_PROFILE_NAMED("QUADRON::ObjectSphere::removeInside");
    if (m_inside.erase(object->getObjID()) == 0)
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
    const std::vector<Object*>& objects = map->getObjects();
    for (std::size_t i = 1; i < objects.size(); ++i)
    {
        Object* object = objects[i];
        changed |= object->isRemoved() ? removeInside(object) : checkInside(object);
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
    lua_State* L = engine->getState();
    lua_newtable(L);
    lua_Integer n = 0;
    for (const auto& [objId, count] : m_changes)
    {
        Object* object = world->getObject(objId);
        if (object == nullptr)
            continue;
        lua_createtable(L, 3, 0);
        LUA_REGISTER::LuaValue<Object*>::push(L, object);
        lua_rawseti(L, -2, 1);
        lua_pushboolean(L, m_inside.count(objId) != 0);
        lua_rawseti(L, -2, 2);
        lua_pushinteger(L, count);
        lua_rawseti(L, -2, 3);
        lua_rawseti(L, -2, ++n);
    }
    m_changes.clear();
    const LUA_REGISTER::TableVisitor list(L, -1, true);
    if (n > 0)
        engine->callFunction("object_call", m_pOwner, static_cast<const char*>("call_sphereChange"), m_nId, list);
}

std::int64_t ObjectSphere::getMemorySize() const
{
    return 4 * (static_cast<std::int64_t>(m_inside.size()) + 2 * static_cast<std::int64_t>(m_changes.size()) + 22);
}
}
