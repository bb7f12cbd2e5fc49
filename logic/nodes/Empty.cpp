/*
 * Implements a node that has a place in the world but no extent, and registers it with its Lua
 * class. Movement goes straight through setPosition, as sweep reports a free path whatever it is
 * given.
 */
#include "logic/nodes/Empty.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/instance/InstanceClassRegistration.h"

namespace QUADRON
{
Empty::Empty()
{
    m_aabb.setEmpty();
}

void Empty::recalculateAABB()
{
    // A node at (3, 0, 5) gets both corners there, a box of zero size.
    m_aabb.vMin = getPosition();
    m_aabb.vMax = getPosition();
}

void Empty::registerClass()
{
    INSTANCE_BINDER::registerInstanceClassOnce<Empty, MovableNode>("Empty", true, [](lua_State* L) {
        LUA_REGISTER::setLuaClassName(typeid(Empty), "Empty");
        const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
        LUA_REGISTER::class_def<Empty>("Empty", L).parent<MovableNode>(parent.c_str());
    });
}

QUADRON_DEFINE_INSTANCE_TYPE(Empty, MovableNode, "Empty")

void Empty::setWorldTransform(const ZEPH::Transform& transform, bool, bool drive, bool silent)
{
    // The incoming physics flag is dropped and false passed on; drive and silent go through
    // unchanged.
    MovableNode::setWorldTransform(transform, false, drive, silent);
}

SweepResult Empty::sweep(const ZEPH::Vector3&, const ZEPH::Vector3&)
{
    return SweepResult::unobstructed();
}

void Empty::move(const ZEPH::Vector3& offset)
{
    if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f)
        return;
    setPosition(getPosition() + offset);
}
}
