/*
 * Binds movable nodes to Lua. Most script methods map straight to members of the node; the local
 * functions here serve the calls that need their own argument reading, a check or a result built
 * as a table. Those functions fetch the node from the first argument through readSelf, which
 * raises a Lua error if there is none, then leave their result on the stack and return how many
 * values they pushed. The open function ties all of this to the class name and its parent class.
 */
#include "engine/log/Log.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/VectorTables.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/movable/MovableNode.h"
#include "logic/movable/MovableNodeScriptClass.h"

#include <lua.hpp>

namespace QUADRON
{
// Scripts may hold a node as its own type or as a plain instance. The second form goes through
// fromInstance, so an instance that is no movable node gives null, as does a value of neither
// type.
MovableNode* readMovableNode(lua_State* L, int idx)
{
    if (MovableNode* node = LUA_REGISTER::ObjectConversion<MovableNode>::tryRead(L, idx))
        return node;
    return MovableNode::fromInstance(LUA_REGISTER::ObjectConversion<Instance>::tryRead(L, idx));
}

void pushBoxTable(lua_State* L, const ZEPH::Box& box)
{
    // An invalid box has no usable corners, so the script gets nil and has to test for it before
    // indexing.
    if (!box.isValid)
    {
        lua_pushnil(L);
        return;
    }
    // An array of three: the integer 1, the lower corner at index 2 and the upper corner at index
    // 3. Each rawseti finds the table at -2, below the value it stores, and pops that value.
    lua_createtable(L, 3, 0);
    lua_pushinteger(L, 1);
    lua_rawseti(L, -2, 1);
    LUA_REGISTER::pushVector3Table(L, box.vMin);
    lua_rawseti(L, -2, 2);
    LUA_REGISTER::pushVector3Table(L, box.vMax);
    lua_rawseti(L, -2, 3);
}

namespace
{
MovableNode* readSelf(lua_State* L)
{
    MovableNode* self = readMovableNode(L, 1);
    // luaL_error does not return, so callers use the result of readSelf without testing it for
    // null.
    if (self == nullptr)
        luaL_error(L, "MovableNode method called without a MovableNode");
    return self;
}

// lerp(from, to, t): the nodes may be given in any form scripts hold them.
int lerp(lua_State* L)
{
    MovableNode* self = readSelf(L);
    MovableNode* from = readMovableNode(L, 2);
    MovableNode* to = readMovableNode(L, 3);
    // A missing or nil fourth argument counts as 0; one that is not a number raises a Lua error.
    self->lerp(from, to, LUA_REGISTER::toFloat(luaL_optnumber(L, 4, 0.0)));
    return 0;
}

int getWorldAABB(lua_State* L)
{
    MovableNode* self = readSelf(L);
    pushBoxTable(L, self->getWorldAABB(LUA_REGISTER::LuaValue<bool>::read(L, 2)));
    return 1;
}

// {x, y, z} of integers, with the metatable of vectors.
int curBlockPos(lua_State* L)
{
    // The cell is taken as integers and pushed as such, so scripts can use the fields as whole
    // block coordinates with no fraction.
    const std::array<std::int32_t, 3> cell = readSelf(L)->curBlockPos();
    lua_createtable(L, 0, 3);
    const char* keys[] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        lua_pushinteger(L, cell[axis]);
        lua_setfield(L, -2, keys[axis]);
    }
    // lua_getglobal pushes a value whatever its type: setting the metatable consumes it, and the
    // other branch must pop it, or the function would return that value instead of the table.
    if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    return 1;
}

int getTestMoveResult(lua_State* L)
{
    MovableNode* self = readSelf(L);
    const std::optional<LUA_REGISTER::TableVisitor> result =
        self->getTestMoveResult(LUA_REGISTER::readVector3(L, 2));
    // One value is pushed on either path, so the returned count of 1 holds; nil tells the script
    // that there was no world to test in.
    if (result.has_value())
        result->push(L);
    else
        lua_pushnil(L);
    return 1;
}

// A script's local scale with a factor of 0 or below would leave the node a basis that its scale
// and angles read back wrong from and that no later change of its parent could be taken from;
// setScale refuses such a scale already. Engine callers check their own (a bullet's size curve
// keeps its last size).
int setLocalScale(lua_State* L)
{
    MovableNode* self = readSelf(L);
    const ZEPH::Vector3 scale = LUA_REGISTER::readVector3(L, 2);
    // The whole vector is refused if one factor is bad, as with (1, 0, 1). The refusal is logged
    // and not raised as a Lua error, so the script runs on and the node keeps its scale.
    if (!MovableNode::isScale(scale))
    {
        ZEPH_LOG_ERROR("MovableNode:setLocalScale: refused (%g, %g, %g) for '%s': each factor must be a positive "
                       "number",
                       static_cast<double>(scale.x), static_cast<double>(scale.y), static_cast<double>(scale.z),
                       self->getName().c_str());
        return 0;
    }
    self->setLocalScale(scale);
    return 0;
}

int setRenderBoxColor(lua_State* L)
{
    // The argument is converted by readColor before the setter sees it, which is why this is bound
    // as a function and not as a direct method.
    readSelf(L)->setRenderBoxColor(LUA_REGISTER::readColor(L, 2));
    return 0;
}
}

void openMovableNodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(MovableNode), "MovableNode");
    // Kept in a named variable because the binding below takes its character pointer, which must
    // stay valid while the chain runs. The name comes from the class database, so the script name
    // of the parent is not repeated here.
    const ZEPH::String parent = ClassDB::getScriptName(Instance::staticTypeName().str());
    // The names with and without "World" bind the same members, so a plain setPosition or
    // getRotation works in world space and only the "Local" names are relative to the parent.
    // setLocalScale is bound to the checking function above: binding the member directly would let
    // scripts past the check. Entries added with function receive the raw Lua state and read their
    // own arguments; those added with method name a member of the node. setRenderBox is a second
    // name for setIsRenderBox.
    LUA_REGISTER::class_def<MovableNode>("MovableNode", L)
        .parent<Instance>(parent.c_str())
        .method("setWorldPosition", &MovableNode::setPosition)
        .method("getWorldPosition", &MovableNode::getPosition)
        .method("setWorldScale", &MovableNode::setScale)
        .method("getWorldScale", &MovableNode::getScale)
        .method("setWorldRotation", &MovableNode::setRotation)
        .method("getWorldRotation", &MovableNode::getRotation)
        .method("setWorldQuaternion", &MovableNode::setWorldQuaternion)
        .method("getWorldQuaternion", &MovableNode::getWorldQuaternion)
        .method("setPosition", &MovableNode::setPosition)
        .method("getPosition", &MovableNode::getPosition)
        .method("setScale", &MovableNode::setScale)
        .method("getScale", &MovableNode::getScale)
        .method("setRotation", &MovableNode::setRotation)
        .method("getRotation", &MovableNode::getRotation)
        .method("setSize", &MovableNode::setSize)
        .method("getSize", &MovableNode::getSize)
        .method("setSizeX", &MovableNode::setSizeX)
        .method("setSizeY", &MovableNode::setSizeY)
        .method("setSizeZ", &MovableNode::setSizeZ)
        .method("setLocalPosition", &MovableNode::setLocalPosition)
        .method("getLocalPosition", &MovableNode::getLocalPosition)
        .method("setLocalRotation", &MovableNode::setLocalRotation)
        .method("getLocalRotation", &MovableNode::getLocalRotation)
        .method("setLocalQuaternion", &MovableNode::setLocalQuaternion)
        .method("getLocalQuaternion", &MovableNode::getLocalQuaternion)
        .method("getLocalScale", &MovableNode::getLocalScale)
        .function("setLocalScale", &setLocalScale)
        .method("rotate", &MovableNode::rotate)
        .method("rotateAround", &MovableNode::rotateAround)
        .method("toLocalPosition", &MovableNode::toLocalPosition)
        .method("toWorldPosition", &MovableNode::toWorldPosition)
        .function("curBlockPos", &curBlockPos)
        .function("lerp", &lerp)
        .method("resetByOriginSize", &MovableNode::resetByOriginSize)
        .method("setFollowNewParent", &MovableNode::setFollowNewParent)
        .method("isFollowNewParent", &MovableNode::isFollowNewParent)
        .method("setDriveChildren", &MovableNode::setDriveChildren)
        .method("canDriveChildren", &MovableNode::canDriveChildren)
        .method("setDrivedByParent", &MovableNode::setDrivedByParent)
        .method("canDrivedByParent", &MovableNode::canDrivedByParent)
        .method("getIsRenderBox", &MovableNode::getIsRenderBox)
        .method("setIsRenderBox", &MovableNode::setIsRenderBox)
        .method("setRenderBox", &MovableNode::setIsRenderBox)
        .function("setRenderBoxColor", &setRenderBoxColor)
        .method("setSelectable", &MovableNode::setSelectable)
        .method("getSelectable", &MovableNode::getSelectable)
        .function("getTestMoveResult", &getTestMoveResult)
        .function("getWorldAABB", &getWorldAABB)
        .method("setUnionLastBoxEnable", &MovableNode::setUnionLastBoxEnable)
        .method("isUnionLastBox", &MovableNode::isUnionLastBox);
}
}
