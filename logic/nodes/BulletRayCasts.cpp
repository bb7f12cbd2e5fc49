/*
 * Collects the ray tests of bullets and hands them to Lua in one event. test() fills a record in a
 * shared vector and returns its slot, which the bullet passes back next time, so a second test
 * before the event overwrites the first. notify() sends the records that still name a bullet and
 * then empties the round. Only the first liveCount() entries belong to the current round; those
 * behind them are kept for reuse.
 */
#include "logic/nodes/BulletRayCasts.h"

#include "engine/math/Ray.h"
#include "engine/script/VectorTables.h"
#include "logic/collisionbody/CollisionObject.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"
#include "logic/nodes/Bullet.h"
#include "logic/physics/PhysicsWorld.h"

#include <lua.hpp>

#include <span>
#include <vector>

namespace QUADRON
{
namespace
{
// Leaves one new table on the stack, as each lua_setfield pops the value it stores.
void pushRecord(lua_State* L, PendingRayCast& record)
{
    lua_createtable(L, 0, 7);
    LUA_REGISTER::pushInstance(L, record.bullet);
    lua_setfield(L, -2, "Bullet");
    lua_createtable(L, static_cast<int>(record.hits.results.size()), 0);
    for (std::size_t i = 0; i < record.hits.results.size(); ++i)
    {
        PhysicsWorld::createResultTable(L, record.hits.results[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
    }
    lua_setfield(L, -2, "Result");
    LUA_REGISTER::pushVector3Table(L, record.curPosition);
    lua_setfield(L, -2, "curPosition");
    LUA_REGISTER::pushVector3Table(L, record.direction);
    lua_setfield(L, -2, "direction");
    lua_pushnumber(L, record.len);
    lua_setfield(L, -2, "len");
    lua_pushinteger(L, static_cast<lua_Integer>(record.index));
    lua_setfield(L, -2, "index");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "sort");
}

// The bullets keep their slots: a slot counts only while its record still names the bullet, so
// the discard need not touch every bullet of the frame again.
void discardAll(std::span<PendingRayCast> live)
{
    for (PendingRayCast& record : live)
        record.bullet = nullptr;
}

// A slot left from an earlier round can be in range yet belong to another bullet, hence the
// comparison of the name. The sign is tested first because -1 cast to std::size_t would be huge.
bool holds(std::span<const PendingRayCast> live, std::int32_t slot, const Bullet& bullet)
{
    return slot >= 0 && static_cast<std::size_t>(slot) < live.size() &&
           live[static_cast<std::size_t>(slot)].bullet == &bullet;
}
}

std::vector<PendingRayCast>& BulletRayCasts::records()
{
    static std::vector<PendingRayCast> s_records;
    return s_records;
}

std::size_t& BulletRayCasts::liveCount()
{
    static std::size_t s_count = 0;
    return s_count;
}

std::int32_t BulletRayCasts::test(PhysicsWorld& world, Bullet& bullet, std::int32_t slot, const ZEPH::Vector3& from,
                                  const ZEPH::Vector3& direction, float length, std::int32_t mask)
{
    std::vector<PendingRayCast>& list = records();
    std::size_t& live = liveCount();
    if (!holds({list.data(), live}, slot, bullet))
    {
        slot = static_cast<std::int32_t>(live);
        // The vector grows only when no old entry is free: with 2 live of 5 entries, slot 2 is
        // reused.
        if (live == list.size())
            list.emplace_back();
        ++live;
    }
    // Taken after emplace_back, which may move the entries and would leave an earlier reference
    // dangling.
    PendingRayCast& record = list[static_cast<std::size_t>(slot)];
    record.bullet = &bullet;
    record.curPosition = from;
    record.direction = direction;
    record.len = length;
    record.index = bullet.getRuntimeID();
    // A reused record still carries its former hits, so the result fields are reset before the
    // query.
    record.hits.results.clear();
    record.hits.m_closestHitFraction = 1.0f;
    record.hits.m_collisionObject = nullptr;
    record.hits.m_collisionFilterGroup = -1;
    record.hits.m_collisionFilterMask = mask;
    world.rayTest(ZEPH::Ray(from, direction), length, record.hits);
    return slot;
}

void BulletRayCasts::drop(const Bullet& bullet, std::int32_t slot)
{
    std::vector<PendingRayCast>& list = records();
    // Without this check a stale slot would wipe another bullet's record. A dropped record still
    // counts as live, and notify() skips it.
    if (holds({list.data(), liveCount()}, slot, bullet))
        list[static_cast<std::size_t>(slot)].bullet = nullptr;
}

void BulletRayCasts::notify()
{
    CollisionObject::CollideObjNode* root = CollisionObject::getRootCollideObject();
    if (root != nullptr)
    {
        callWorldScript("scene_event", [root](lua_State* L) {
            LUA_REGISTER::pushInstance(L, root);
            lua_pushliteral(L, "bullet_raycast");
            lua_createtable(L, 1, 0);
            lua_createtable(L, static_cast<int>(liveCount()), 0);
            // Counts pushed records only, so the Lua array has no gaps: if the second of three was
            // dropped, the others get 1 and 2.
            lua_Integer n = 0;
            for (PendingRayCast& record : std::span(records().data(), liveCount()))
            {
                if (record.bullet == nullptr)
                    continue;
                pushRecord(L, record);
                lua_rawseti(L, -2, ++n);
            }
            // Wraps the array as the sole element of the argument table; the 3 returned counts the
            // root, the event name and this table.
            lua_rawseti(L, -2, 1);
            return 3;
        });
    }
    // Records a script's moves made during the event are discarded with the others.
    discardAll({records().data(), liveCount()});
    // Reset after the discard, which takes its range from the count; the vector keeps its entries.
    liveCount() = 0;
}

}
