/*
 * Asks a Lua table for a curve's version and points and keeps script errors out of the frame
 * update. Both public methods note the stack top, push a C function with the curve as its first
 * argument, run it through callProtected and return the stack to the noted top. The table look-ups
 * sit inside the protected functions too, because a metamethod can raise an error there. Points
 * come back through a light userdata that points at the caller's vector.
 */
#include "client/linerender/bindings/LuaCurveGenerator.h"

#include "client/linerender/LineObject.h"

#include "engine/script/LuaDebug.h"
#include "engine/script/ScriptBounds.h"

#include <lua.hpp>

#include <cfloat>

namespace QUADRON
{
namespace
{
// Protected: (curve) -> version, or nothing without a getVersion function.
int readVersion(lua_State* L)
{
    lua_getfield(L, 1, "getVersion");
    if (!lua_isfunction(L, -1))
        return 0;
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    lua_Integer version = 0;
    if (lua_isinteger(L, -1))
        version = lua_tointeger(L, -1);
    else if (lua_isnumber(L, -1))
    {
        // A float or numeric string counts only when it converts exactly: 3.0 gives 3, while 3.5
        // gives 0.
        int exact = 0;
        version = lua_tointegerx(L, -1, &exact);
        if (!exact)
            version = 0;
    }
    lua_pushinteger(L, version);
    return 1;
}

float field(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    const float value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}

// Protected: (curve, count, points userdata) -> fills the vector.
int readPoints(lua_State* L)
{
    auto* points = static_cast<std::vector<ZEPH::Vector3>*>(lua_touserdata(L, 3));
    lua_getfield(L, 1, "getPoints");
    lua_pushvalue(L, 1);
    lua_pushvalue(L, 2);
    lua_call(L, 2, 1);
    if (!lua_istable(L, -1))
        return 0;
    const int result = lua_gettop(L);
    // luaL_len honours a __len metamethod, so the length can be any integer the script chooses;
    // zero or less skips the loop.
    const lua_Integer length = luaL_len(L, result);
    const lua_Integer count = length < LuaCurveGenerator::MaxReadPoints ? length : LuaCurveGenerator::MaxReadPoints;
    for (lua_Integer i = 1; i <= count; ++i)
    {
        lua_geti(L, result, i);
        const int element = lua_gettop(L);
        if (lua_istable(L, element))
            points->emplace_back(field(L, element, "x"), field(L, element, "y"), field(L, element, "z"));
        else
            points->emplace_back(FLT_MAX, FLT_MAX, FLT_MAX);
        // Drops the element, so the stack does not grow with the number of points.
        lua_settop(L, result);
    }
    return 0;
}

// Runs fn(curve, extra...) protected; false, with the error reported, when it fails.
bool callProtected(lua_State* L, int base, int argumentCount)
{
    if (LUA_REGISTER::protectedCall(L, argumentCount, LUA_MULTRET, 0) == LUA_OK)
        return true;
    const char* message = lua_tostring(L, -1);
    LUA_REGISTER::LuaDebug::scriptException(L, "%s", message != nullptr ? message : "(error object is not a string)");
    // The message lives on the Lua stack, so the stack is cut back only after the report.
    lua_settop(L, base);
    return false;
}
}

std::int64_t LuaCurveGenerator::getVersion()
{
    lua_State* L = m_curve.getState();
    if (L == nullptr)
        return -1;
    const int base = lua_gettop(L);
    m_curve.push(L);
    if (!lua_istable(L, -1))
    {
        lua_settop(L, base);
        return -1;
    }
    lua_pushcfunction(L, &readVersion);
    // A call needs the function below its argument, but the curve was pushed first to be tested,
    // so the function is moved under it.
    lua_insert(L, -2);
    if (!callProtected(L, base, 1))
        return -1;
    // readVersion returns no value without a getVersion function, which leaves the top at base.
    // The resulting -1 keeps LineRenderer dirty, so it rebuilds every frame.
    const std::int64_t version = lua_gettop(L) > base ? static_cast<std::int64_t>(lua_tointeger(L, -1)) : -1;
    lua_settop(L, base);
    return version;
}

std::vector<ZEPH::Vector3> LuaCurveGenerator::getPoints(int count)
{
    std::vector<ZEPH::Vector3> points;
    lua_State* L = m_curve.getState();
    if (L == nullptr)
        return points;
    const int base = lua_gettop(L);
    lua_pushcfunction(L, &readPoints);
    m_curve.push(L);
    if (!lua_istable(L, -1))
    {
        lua_settop(L, base);
        return points;
    }
    lua_pushinteger(L, count);
    lua_pushlightuserdata(L, &points);
    if (!callProtected(L, base, 3))
        return {};
    lua_settop(L, base);
    // The charge follows the size of the newest list. On a refusal the empty result makes
    // LineRenderer::rebuild return early, which leaves the geometry of the last rebuild in place.
    if (!m_lineCharge.resize(L, LineObject::heldBytes(points.size()), LUA_REGISTER::NativeCharge::EndedBy::Owner))
        return {};
    return points;
}
}
