/*
 * Lets Lua scripts drive a WorldUINode: plain Lua C functions are registered as methods of a
 * script class whose parent is the one of MovableNode. A call gets its node through self, reads an
 * argument, if it takes one, from stack slot 2 and forwards to the node, so no state is kept here.
 */
#include "client/worldui/bindings/WorldUINodeScriptClass.h"

#include "client/worldui/WorldUINode.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ObjectConversion.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/ScriptSelf.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
WorldUINode& self(lua_State* L) { return scriptSelf<WorldUINode>(L, "WorldUINode"); }

int setGUIWindow(lua_State* L)
{
    WorldUINode& node = self(L);
    node.setGUIWindow(LUA_REGISTER::toRestrictedHandle<ZEPH::GUIWindow>(L, 2));
    return 0;
}

int setKeyName(lua_State* L)
{
    WorldUINode& node = self(L);
    node.setKeyName(LUA_REGISTER::LuaValue<ZEPH::String>::read(L, 2));
    return 0;
}

int getKeyName(lua_State* L)
{
    const ZEPH::String& name = self(L).getKeyName();
    // The length is passed along, so a name holding zero bytes arrives whole; Lua makes its own
    // copy.
    lua_pushlstring(L, name.c_str(), name.size());
    return 1;
}

int getWidth(lua_State* L)
{
    lua_pushnumber(L, self(L).getWidth());
    return 1;
}

int setWidth(lua_State* L)
{
    WorldUINode& node = self(L);
    // luaL_checknumber raises a Lua error for anything but a number or a numeric string, so the
    // node's width is left alone then.
    node.setWidth(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int getHeight(lua_State* L)
{
    lua_pushnumber(L, self(L).getHeight());
    return 1;
}

int setHeight(lua_State* L)
{
    WorldUINode& node = self(L);
    node.setHeight(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}
}

void openWorldUINodeScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(WorldUINode), "WorldUINode");
    // Kept in a local so that parent.c_str() stays valid through the chain below.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<WorldUINode>("WorldUINode", L)
        .parent<MovableNode>(parent.c_str())
        .function("setGUIWindow", &setGUIWindow)
        .function("setKeyName", &setKeyName)
        .function("getKeyName", &getKeyName)
        .function("getWidth", &getWidth)
        .function("setWidth", &setWidth)
        .function("setHeight", &setHeight)
        .function("getHeight", &getHeight);
}
}
