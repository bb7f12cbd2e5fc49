/*
 * Gives scripts access to a line node through plain Lua C functions. Each one resolves the node
 * through self first, and the setters then read their value from stack slot 2 and pass it to the
 * LineRenderer method, so the rules on staleness and ownership stay in the node.
 * openLineRendererScriptClass ties the functions to their script names and to the parent's script
 * class.
 */
#include "client/linerender/bindings/LineRendererScriptClass.h"

#include "client/linerender/LineRenderer.h"
#include "client/linerender/bindings/LuaCurveGenerator.h"
#include "client/linerender/bindings/MaterialScriptRef.h"
#include "engine/script/LuaClassName.h"
#include "engine/script/class_def.h"
#include "logic/classdb/ClassDB.h"
#include "logic/instance/ScriptSelf.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
LineRenderer& self(lua_State* L) { return scriptSelf<LineRenderer>(L, "LineRenderer"); }

// Pops what it pushed, so the stack is level between the four reads in setColor. Only nil gives
// absent; another value that is no number reads as 0. The table {1, 0.5} thus becomes red 1, green
// 0.5, blue 0 and alpha 1.
float channel(lua_State* L, int table, lua_Integer index, float absent)
{
    lua_geti(L, table, index);
    const float value = lua_isnil(L, -1) ? absent : static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

int setCurve(lua_State* L)
{
    LineRenderer& node = self(L);
    // Pads or cuts the stack to two slots, so slot 2 exists, as nil, when the script passed no
    // curve.
    lua_settop(L, 2);
    node.setCurve(std::make_shared<LuaCurveGenerator>(LUA_REGISTER::TableVisitor(L, 2)));
    return 0;
}

int setMaterial(lua_State* L)
{
    LineRenderer& node = self(L);
    if (lua_isnoneornil(L, 2))
    {
        node.setMaterial(nullptr);
        return 0;
    }
    auto* proxy = dynamic_cast<LUA_REGISTER::AutoRefProxy<ZEPH::Material>*>(LUA_REGISTER::ProxyImpl::check(L, 2));
    if (proxy == nullptr)
        return luaL_error(L, "ProxyDataToCpp error: need to be ZEPH::Ref");
    // The node takes its own reference, so it does not depend on how long the script keeps the
    // proxy.
    node.setMaterial(proxy->object());
    return 0;
}

int getColor(lua_State* L)
{
    const ZEPH::Color& color = self(L).getColor();
    lua_createtable(L, 4, 0);
    const float channels[4] = {color.r, color.g, color.b, color.a};
    for (int i = 0; i < 4; ++i)
    {
        lua_pushnumber(L, channels[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int setColor(lua_State* L)
{
    LineRenderer& node = self(L);
    luaL_checktype(L, 2, LUA_TTABLE);
    node.setColor(ZEPH::Color{channel(L, 2, 1, 0.0f), channel(L, 2, 2, 0.0f), channel(L, 2, 3, 0.0f),
                              channel(L, 2, 4, 1.0f)});
    return 0;
}

int getWidth(lua_State* L)
{
    lua_pushnumber(L, self(L).getWidth());
    return 1;
}

int setWidth(lua_State* L)
{
    LineRenderer& node = self(L);
    node.setWidth(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int setSegmentLength(lua_State* L)
{
    LineRenderer& node = self(L);
    node.setSegmentLength(static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}
}

void openLineRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::setLuaClassName(typeid(LineRenderer), "LineRenderer");
    // Held in a local so that the pointer from c_str() stays valid through the whole chain below.
    const ZEPH::String parent = ClassDB::getScriptName(MovableNode::staticTypeName().str());
    LUA_REGISTER::class_def<LineRenderer>("LineRenderer", L)
        .parent<MovableNode>(parent.c_str())
        .function("setCurve", &setCurve)
        .function("setMaterial", &setMaterial)
        .function("getColor", &getColor)
        .function("setColor", &setColor)
        .function("getWidth", &getWidth)
        .function("setWidth", &setWidth)
        .function("setSegmentLength", &setSegmentLength);
}
}
