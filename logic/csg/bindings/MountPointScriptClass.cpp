/*
 * Publishes MountPoint to Lua as a child class of Instance, with one method that records which
 * node is mounted. The method passes on the node's id, not a pointer to it.
 */
#include "logic/csg/bindings/MountPointScriptClass.h"

#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/csg/MountPoint.h"
#include "logic/instance/ScriptSelf.h"
#include "logic/movable/MovableNode.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Mounts the node given second; anything but a movable node raises an error.
int attach(lua_State* L)
{
    MountPoint& mountPoint = scriptSelf<MountPoint>(L, "MountPoint");
    // The cast tells a movable node from other instances by answering null, and the mount id is
    // changed only after that test, so a refused call leaves the old mount in place.
    MovableNode* node = MovableNode::fromInstance(LUA_REGISTER::checkInstance(L, 2));
    if (node == nullptr)
        return luaL_error(L, "MountPoint attach needs a MovableNode");
    mountPoint.setMountId(node->getInstanceID());
    return 0;
}
}

void openMountPointScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MountPoint), "MountPoint");
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    LUA_REGISTER::class_def<MountPoint>("MountPoint", L)
        .parent<Instance>(parent.c_str())
        .function("attach", &attach);
}
}
