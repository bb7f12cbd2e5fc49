#pragma once

#include "logic/collisionbody/CollisionEventQueue.h"
#include "logic/mapstorage/BlockPos.h"
#include "logic/physics/BlockPosHash.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

class btCollisionObject;
struct lua_State;

namespace QUADRON
{
class Instance;

// The contact records of one observer, by target: blocks by position, instances by runtime
// id, so a target deleted before the dispatch is sent as nil instead of a dangling pointer.
class CollisionEventMaps
{
public:
    struct InstanceRecord
    {
        std::int64_t runtimeId = 0;
        CollisionEventQueue queue;
    };
    using BlockEvents = std::unordered_map<BlockPos, CollisionEventQueue, BlockPosHash>;
    using InstanceEvents = std::unordered_map<std::int64_t, InstanceRecord>;

    // The record towards other, made empty when absent; null when other is neither a block
    // collider nor the collider of an instance.
    CollisionEventQueue* recordFor(const btCollisionObject* other);

    void clear();
    bool empty() const { return m_blockEvents.empty() && m_instanceEvents.empty(); }
    const BlockEvents& getBlockEvents() const { return m_blockEvents; }
    const InstanceEvents& getInstanceEvents() const { return m_instanceEvents; }

    // One "scene_event" call per event to the observer, enters as {targetType, blockPos or
    // target, normalOnTarget, collidePos}, exits without the last two. Stops as soon as alive,
    // asked after every call, says the observer was deleted or marked removed meanwhile.
    void send(Instance* observer, const std::function<bool()>& alive) const;

    // The batched form: the infos, each with "CollisionObject" = observer, appended to the
    // array at the top of the stack after its count-th element; count grows.
    void appendEnters(lua_State* L, Instance* observer, int& count) const;
    void appendExits(lua_State* L, Instance* observer, int& count) const;

private:
    BlockEvents m_blockEvents;
    InstanceEvents m_instanceEvents;
};
}
