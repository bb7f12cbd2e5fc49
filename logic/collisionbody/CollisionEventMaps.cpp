/*
 * Collects the contacts of an observer by block position and by instance, and turns them into Lua
 * info tables. recordFor finds or creates the queue for the collider on the other side. The queues
 * are later read either by send, which makes one script call per contact, or by appendEnters and
 * appendExits, which add to an array already on top of the Lua stack. Reading changes nothing in
 * the maps, so the records stay until clear.
 */
#include "logic/collisionbody/CollisionEventMaps.h"

#include "engine/script/VectorTables.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/InstanceScriptObject.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/world/bindings/BlockPosLuaValue.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <lua.hpp>

#include <limits>

namespace QUADRON
{
namespace
{
constexpr lua_Integer BlockTargetType = 1;
constexpr lua_Integer InstanceTargetType = 2;

// Where a target stands: one of block or instance.
struct EventTarget
{
    // Points at the key inside the block map, so it is good only while that entry exists.
    const BlockPos* block = nullptr;
    // A runtime id, read only when block is null.
    std::int64_t instance = 0;
};

bool isInvalidBlockPos(const BlockPos& pos)
{
    constexpr std::int32_t Far = std::numeric_limits<std::int32_t>::max();
    // All three coordinates must match; a position that shares just one or two of these values is
    // pushed as an ordinary one.
    return pos.x == Far && pos.y == 32767 && pos.z == Far;
}

void pushBlockPos(lua_State* L, const BlockPos& pos)
{
    if (isInvalidBlockPos(pos))
    {
        // Each path pushes exactly one value, because the caller's lua_setfield pops one. A nil
        // leaves blockPos absent from the info table.
        lua_pushnil(L);
        return;
    }
    LUA_REGISTER::LuaValue<BlockPos>::push(L, pos);
}

// Leaves one info table on the stack; observer is set only in the batched form.
void pushInfo(lua_State* L, const EventTarget& target, const CollisionEventQueue::EnterInfo* enter, Instance* observer)
{
    // Five is the most fields one table gets: the type, the position or instance, the two contact
    // vectors and the observer. The number only presizes the table.
    lua_createtable(L, 0, 5);
    lua_pushinteger(L, target.block != nullptr ? BlockTargetType : InstanceTargetType);
    lua_setfield(L, -2, "targetType");
    if (target.block != nullptr)
    {
        pushBlockPos(L, *target.block);
        lua_setfield(L, -2, "blockPos");
    }
    else
    {
        // A target deleted since the contact is nil.
        LUA_REGISTER::pushInstance(L, Instance::getByRuntimeId(target.instance));
        lua_setfield(L, -2, "target");
    }
    if (enter != nullptr)
    {
        LUA_REGISTER::pushVector3Table(L, enter->normalOnTarget);
        lua_setfield(L, -2, "normalOnTarget");
        LUA_REGISTER::pushVector3Table(L, enter->collidePos);
        lua_setfield(L, -2, "collidePos");
    }
    if (observer != nullptr)
    {
        LUA_REGISTER::pushInstance(L, observer);
        lua_setfield(L, -2, "CollisionObject");
    }
}

void callSceneEvent(Instance* observer, const char* eventName, const EventTarget& target,
                    const CollisionEventQueue::EnterInfo* enter)
{
    callWorldScript("scene_event", [&](lua_State* L) {
        LUA_REGISTER::pushInstance(L, observer);
        lua_pushstring(L, eventName);
        // An array of one info, the same shape that appendEnters and appendExits fill with many.
        lua_createtable(L, 1, 0);
        pushInfo(L, target, enter, nullptr);
        lua_rawseti(L, -2, 1);
        // The observer, the event name and the array; lua_rawseti has already taken the info table
        // off the stack.
        return 3;
    });
}

// Each record of both maps, blocks first, with its target.
template <typename Visit>
void forEachRecord(const CollisionEventMaps& maps, const Visit& visit)
{
    for (const auto& [pos, queue] : maps.getBlockEvents())
    {
        // False from the visitor ends the whole walk, so the instance records are skipped as well.
        if (!visit(EventTarget{&pos, 0}, queue))
            return;
    }
    for (const auto& [id, record] : maps.getInstanceEvents())
    {
        if (!visit(EventTarget{nullptr, record.runtimeId}, record.queue))
            return;
    }
}
}

CollisionEventQueue* CollisionEventMaps::recordFor(const btCollisionObject* other)
{
    if (other == nullptr)
        return nullptr;
    if (isBlockCollider(other))
    {
        const auto* pos = static_cast<const BlockPos*>(other->getUserPointer());
        // The first contact with a position creates its queue, and later ones add to the same
        // queue. The position is copied into the key, so the record does not lean on the
        // collider's pointer.
        return pos != nullptr ? &m_blockEvents[*pos] : nullptr;
    }
    if (isInstanceObject(other) && other->getUserPointer() != nullptr)
    {
        // The id is kept instead of the pointer, so that the lookup made when the info is built
        // can tell that the instance has gone.
        const std::int64_t id = static_cast<const Instance*>(other->getUserPointer())->getRuntimeID();
        InstanceRecord& record = m_instanceEvents[id];
        record.runtimeId = id;
        return &record.queue;
    }
    return nullptr;
}

void CollisionEventMaps::clear()
{
    m_blockEvents.clear();
    m_instanceEvents.clear();
}

void CollisionEventMaps::send(Instance* observer, const std::function<bool()>& alive) const
{
    forEachRecord(*this, [&](const EventTarget& target, const CollisionEventQueue& queue) {
        for (const CollisionEventQueue::EnterInfo& enter : queue.enters)
        {
            callSceneEvent(observer, "entered_collision", target, &enter);
            // A script may delete the observer, and these maps with it, so alive is asked after
            // every call and before another record is touched. False leaves at once and stops the
            // walk.
            if (!alive())
                return false;
        }
        // Enters win over exits of the same target: with two enters and one exit the script gets
        // two entered_collision calls and no exited_collision. appendExits does not apply this
        // rule.
        if (!queue.enters.empty())
            return true;
        for (std::int32_t i = 0; i < queue.exitCount; ++i)
        {
            callSceneEvent(observer, "exited_collision", target, nullptr);
            if (!alive())
                return false;
        }
        return true;
    });
}

void CollisionEventMaps::appendEnters(lua_State* L, Instance* observer, int& count) const
{
    forEachRecord(*this, [&](const EventTarget& target, const CollisionEventQueue& queue) {
        for (const CollisionEventQueue::EnterInfo& enter : queue.enters)
        {
            pushInfo(L, target, &enter, observer);
            // The array lies just below the new info, hence -2. The count runs on from the
            // caller's value, so several observers can fill one array: a count of 4 puts the next
            // info at index 5.
            lua_rawseti(L, -2, ++count);
        }
        return true;
    });
}

void CollisionEventMaps::appendExits(lua_State* L, Instance* observer, int& count) const
{
    forEachRecord(*this, [&](const EventTarget& target, const CollisionEventQueue& queue) {
        for (std::int32_t i = 0; i < queue.exitCount; ++i)
        {
            // An exit has only its number recorded, so its info carries no normal or position, and
            // an exitCount of 3 adds three tables with equal content.
            pushInfo(L, target, nullptr, observer);
            lua_rawseti(L, -2, ++count);
        }
        return true;
    });
}
}
