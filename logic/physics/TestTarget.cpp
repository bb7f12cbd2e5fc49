/*
 * Builds the value that tells what a physics query met, and turns it into Lua fields and a hash.
 * ofHit sorts a collision object by its kind and passes it to the matching factory. An instance is
 * held as an id and looked up again at each use, so a result stays usable after the instance is
 * gone.
 */
#include "logic/physics/TestTarget.h"

#include "logic/instance/Instance.h"
#include "logic/instance/InstanceReference.h"
#include "logic/physics/BlockPosHash.h"
#include "logic/physics/CollisionKinds.h"
#include "logic/physics/PhysicsOwnerLink.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <lua.hpp>

namespace QUADRON
{
TestTarget TestTarget::ofBlock(const BlockPos& pos)
{
    TestTarget target;
    target.m_nKind = Block;
    target.m_blockPos = pos;
    return target;
}

TestTarget TestTarget::ofInstanceId(std::int64_t id)
{
    TestTarget target;
    target.m_nKind = InstanceTarget;
    target.m_nInstanceId = id;
    return target;
}

TestTarget TestTarget::fromInstance(const Instance* instance)
{
    // A null instance still gives an instance target, with id 0.
    return ofInstanceId(instance != nullptr ? instance->getInstanceID() : 0);
}

TestTarget TestTarget::ofObject(const btCollisionObject* object)
{
    TestTarget target;
    target.m_nKind = OtherObject;
    target.m_pObject = object;
    return target;
}

TestTarget TestTarget::ofHit(const btCollisionObject* object, Instance* hitPart)
{
    if (object == nullptr)
        return ofObject(nullptr);
    if (isBlockCollider(object))
    {
        const auto* pos = static_cast<const BlockPos*>(object->getUserPointer());
        // A block collider without a position stays a block target, and pushToLua then writes nil
        // as its blockPos.
        return ofBlock(pos != nullptr ? *pos : InvalidBlockPos);
    }
    if (isInstanceObject(object))
    {
        auto* instance = static_cast<Instance*>(object->getUserPointer());
        // hitPart replaces the instance just when the owner link knows that instance as a part.
        if (hitPart != nullptr && physicsOwnerLink().partOf(instance) != nullptr)
            instance = hitPart;
        return fromInstance(instance);
    }
    return ofObject(object);
}

Instance* TestTarget::findInstance() const
{
    return m_nKind == InstanceTarget ? Instance::getByInstanceId(m_nInstanceId) : nullptr;
}

int TestTarget::getObjectID() const
{
    const Instance* instance = findInstance();
    return instance != nullptr ? physicsOwnerLink().objectIdOf(instance) : 0;
}

void TestTarget::pushToLua(lua_State* L, int tableIndex) const
{
    // The pushes below would shift a relative index: -1 would soon name the pushed value instead
    // of the table.
    const int table = lua_absindex(L, tableIndex);
    lua_pushinteger(L, m_nKind);
    lua_setfield(L, table, "targetType");
    if (m_nKind == Block)
    {
        if (m_blockPos == InvalidBlockPos)
        {
            lua_pushnil(L);
        }
        else
        {
            lua_createtable(L, 0, 3);
            lua_pushinteger(L, m_blockPos.x);
            lua_setfield(L, -2, "x");
            lua_pushinteger(L, m_blockPos.y);
            lua_setfield(L, -2, "y");
            lua_pushinteger(L, m_blockPos.z);
            lua_setfield(L, -2, "z");
            // The position gets the Vector3 metatable if that global is a table. Otherwise the
            // fetched value is popped, so that the position is on top again for lua_setfield.
            if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
                lua_setmetatable(L, -2);
            else
                lua_pop(L, 1);
        }
        lua_setfield(L, table, "blockPos");
    }
    else if (m_nKind == InstanceTarget)
    {
        LUA_REGISTER::pushInstance(L, findInstance());
        lua_setfield(L, table, "target");
    }
}

std::size_t TestTarget::Hash::operator()(const TestTarget& target) const
{
    switch (target.getKind())
    {
    case Block:
        return BlockPosHash{}(target.getBlockPos());
    case InstanceTarget:
        return static_cast<std::size_t>(splitMix64Finish(static_cast<std::uint64_t>(target.getInstanceId())));
    default:
        // Other objects share one hash value, which stays consistent with operator== but puts them
        // in one bucket.
        return 0;
    }
}
}
