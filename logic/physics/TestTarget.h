#pragma once

#include "logic/mapstorage/BlockPos.h"

#include <cstddef>
#include <cstdint>

class btCollisionObject;
struct lua_State;

namespace QUADRON
{
class Instance;

// What a query result refers to: nothing, a block, an instance (by id, so that a result may
// outlive it) or another collision object. The kind numbers are part of the script interface.
class TestTarget
{
public:
    enum Kind : int
    {
        Nothing = 0,
        Block = 1,
        InstanceTarget = 2,
        // 3 and 4 keep their numbers; no query makes them.
        OtherObject = 5,
    };

    // The block position of a block target that has none.
    static constexpr BlockPos InvalidBlockPos{2147483647, 32767, 2147483647};

    TestTarget() = default;
    static TestTarget ofBlock(const BlockPos& pos);
    static TestTarget ofInstanceId(std::int64_t id);
    static TestTarget fromInstance(const Instance* instance);
    static TestTarget ofObject(const btCollisionObject* object);
    // The target of a hit collision object: a block collider its block; an instance object its
    // instance, or hitPart in its place when the instance is a part and the hit child part is
    // known; anything else (null included) the object itself.
    static TestTarget ofHit(const btCollisionObject* object, Instance* hitPart);

    int getKind() const { return m_nKind; }
    const BlockPos& getBlockPos() const { return m_blockPos; }
    std::int64_t getInstanceId() const { return m_nInstanceId; }
    const btCollisionObject* getObject() const { return m_pObject; }
    // The live instance of an instance target; null when it is gone or for other kinds.
    Instance* findInstance() const;
    // The objID of an instance target that is a movable object; else 0.
    int getObjectID() const;

    // Sets "targetType", and "blockPos" or "target", in the table at tableIndex.
    void pushToLua(lua_State* L, int tableIndex) const;

    // Inline: every entity's late tick compares what it stands on with what it stood on.
    friend bool operator==(const TestTarget& a, const TestTarget& b)
    {
        if (a.m_nKind != b.m_nKind)
            return false;
        switch (a.m_nKind)
        {
        case Block:
            return a.m_blockPos == b.m_blockPos;
        case InstanceTarget:
            return a.m_nInstanceId == b.m_nInstanceId;
        case OtherObject:
            return a.m_pObject == b.m_pObject;
        default:
            return true;
        }
    }

    struct Hash
    {
        std::size_t operator()(const TestTarget& target) const;
    };

private:
    int m_nKind = Nothing;
    BlockPos m_blockPos{};
    std::int64_t m_nInstanceId = 0;
    const btCollisionObject* m_pObject = nullptr;
};
}
