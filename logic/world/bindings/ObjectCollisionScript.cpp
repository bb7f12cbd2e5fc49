/*
 * Answers the collision calls that scripts make on an object: a closest-hit sweep, the list of
 * touched ids, the set of ignored blocks and a new bounding volume. The sweep goes from argument
 * checks through the mask choice to Object::sweepClosest, and its result is laid out as a table.
 * The other handlers convert between Lua tables and the containers or visitor that Object takes.
 */
#include "logic/world/bindings/ObjectCollisionScript.h"

#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/physics/CollisionTestResults.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/LegacyCollisionBits.h"
#include "logic/world/Object.h"

#include <lua.hpp>

#include <cmath>
#include <set>

namespace QUADRON
{
namespace
{
constexpr float DefaultTestDistance = 1000.0f;
constexpr float ShortestTestDistance = 1e-4f;
// The legacy mask of a group query without a mask: blocks, static collision boxes and Bullet's
// default group.
constexpr std::uint32_t LegacyGroupQueryBits =
    LegacyCollisionBits::Blocks | LegacyCollisionBits::StaticCollisionBoxes | 0x1u;

// The sweep mask of the query's group and mask arguments.
std::int32_t queryMaskOf(lua_State* L)
{
    // Without a group the mask is -1, every bit set, and a mask given at index 5 is not read.
    if (lua_isnoneornil(L, 4))
        return -1;
    const auto group = static_cast<std::int32_t>(lua_tointeger(L, 4));
    // With the new filtering the group alone is the result, and the fifth argument has no effect.
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
        return group;
    const std::uint32_t mask =
        lua_isnoneornil(L, 5) ? LegacyGroupQueryBits : static_cast<std::uint32_t>(lua_tointeger(L, 5));
    // The shift is done unsigned, so high group bits do not pass through a signed shift. Group 0
    // with no mask gives just LegacyGroupQueryBits.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(group) << LegacyCollisionBits::ObjectGroupShift) | mask);
}
}

int scriptCollideTestClosest(lua_State* L)
{
    const Object* self = LUA_REGISTER::readSelf<Object>(L);
    const ZEPH::Vector3 direction = LUA_REGISTER::readVector3(L, 2);
    float distance = DefaultTestDistance;
    if (!lua_isnoneornil(L, 3))
        distance = LUA_REGISTER::readFloat(L, 3);
    // The test is negated because each comparison with NaN is false: "distance <
    // ShortestTestDistance" would let NaN through. Zero and negative distances end here too.
    if (!(distance >= ShortestTestDistance))
        return 0;
    // Infinity passes the test above and is cut here as well, so the sweep always gets a finite
    // length.
    if (distance > PhysicsWorld::MaxScriptQueryDistance)
    {
        ZEPH_LOG_ERROR("Object:collideTestClosest distance %g is above the limit of %g; it is cut there",
                       static_cast<double>(distance), static_cast<double>(PhysicsWorld::MaxScriptQueryDistance));
        distance = PhysicsWorld::MaxScriptQueryDistance;
    }
    SweepTestResult closest;
    if (!self->sweepClosest(direction, distance, queryMaskOf(L), closest))
        return 0;
    lua_createtable(L, 0, 5);
    closest.target.pushToLua(L, -1);
    // A fraction of 1 means the sweep ran its full length, so there is no contact to describe.
    // "ratio" is still set: contact after 2.5 of a sweep of 10 gives 0.25.
    if (closest.hitFraction < 1.0f)
    {
        LUA_REGISTER::pushVector3Table(L, closest.normal);
        lua_setfield(L, -2, "normalOnHitObject");
        LUA_REGISTER::pushVector3Table(L, closest.position);
        lua_setfield(L, -2, "collidePos");
    }
    lua_pushnumber(L, closest.hitFraction);
    lua_setfield(L, -2, "ratio");
    return 1;
}

int scriptGetCollisionList(lua_State* L)
{
    const std::vector<std::int32_t> ids = LUA_REGISTER::readSelf<Object>(L)->getCollisionList();
    lua_createtable(L, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        lua_pushinteger(L, ids[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    return 1;
}

int scriptSetIgnoreBlocks(lua_State* L)
{
    Object* self = LUA_REGISTER::readSelf<Object>(L);
    // The set drops duplicates. {3, "x", 3, nil, 8} gives only 3: "x" is skipped with a warning,
    // and the nil ends the walk before 8.
    std::set<std::int32_t> ids;
    if (lua_istable(L, 2))
    {
        for (lua_Integer i = 1; lua_rawgeti(L, 2, i) != LUA_TNIL; ++i)
        {
            int isInteger = 0;
            const lua_Integer id = lua_tointegerx(L, -1, &isInteger);
            if (isInteger != 0)
                ids.insert(static_cast<std::int32_t>(id));
            else
                ZEPH_LOG_WARNING("Object:setIgnoreBlocks skips element %d: no block id", static_cast<int>(i));
            lua_pop(L, 1);
        }
        // Takes off the nil that ended the loop, which the loop body did not reach.
        lua_pop(L, 1);
    }
    // This also runs when the argument is no table, and then with an empty set.
    self->setIgnoreBlocks(ids);
    return 0;
}

int scriptSetBoundingVolume(lua_State* L)
{
    Object* self = LUA_REGISTER::readSelf<Object>(L);
    self->setBoundingVolume(LUA_REGISTER::TableVisitor(L, 2));
    return 0;
}
}
