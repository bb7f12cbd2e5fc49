/*
 * Builds the two metatables that let scripts print and compare boxed 64-bit integers. The
 * metamethods read their operands through one checked helper; signedness matters for text and
 * ordering, while equality is shared.
 */
#include "engine/script/Int64Types.h"

#include <lua.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace LUA_REGISTER
{
namespace
{
template <typename Integer>
Integer boxed(lua_State* L, int arg)
{
    // The size is checked before the copy, which would otherwise read past a smaller block;
    // luaL_argerror does not return. Copying the bytes avoids any demand on the block's alignment
    // or type.
    if (lua_type(L, arg) != LUA_TUSERDATA || lua_rawlen(L, arg) < sizeof(Integer))
        luaL_argerror(L, arg, "boxed 64-bit integer expected");
    Integer value;
    std::memcpy(&value, lua_touserdata(L, arg), sizeof(value));
    return value;
}

int signedText(lua_State* L)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%" PRId64, boxed<std::int64_t>(L, 1));
    lua_pushstring(L, text);
    return 1;
}

int unsignedText(lua_State* L)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%" PRIu64, boxed<std::uint64_t>(L, 1));
    lua_pushstring(L, text);
    return 1;
}

int equal(lua_State* L)
{
    // Equal bits mean equal integers in either signedness, so one function serves both metatables.
    lua_pushboolean(L, boxed<std::uint64_t>(L, 1) == boxed<std::uint64_t>(L, 2));
    return 1;
}

template <typename Integer>
int less(lua_State* L)
{
    // Here the type decides: a box with all 64 bits set is -1 and less than 0 when signed, but the
    // largest value when unsigned.
    lua_pushboolean(L, boxed<Integer>(L, 1) < boxed<Integer>(L, 2));
    return 1;
}

template <typename Integer>
int lessEqual(lua_State* L)
{
    lua_pushboolean(L, boxed<Integer>(L, 1) <= boxed<Integer>(L, 2));
    return 1;
}

void installMetatable(lua_State* L, const char* name, lua_CFunction text, lua_CFunction lt, lua_CFunction le)
{
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__name");
    lua_pushcfunction(L, text);
    lua_setfield(L, -2, "__tostring");
    lua_pushcfunction(L, &equal);
    lua_setfield(L, -2, "__eq");
    lua_pushcfunction(L, lt);
    lua_setfield(L, -2, "__lt");
    lua_pushcfunction(L, le);
    lua_setfield(L, -2, "__le");
    // Setting the global pops the metatable, so the stack ends as it began.
    lua_setglobal(L, name);
}
}

void registerInt64Types(lua_State* L)
{
    installMetatable(L, "__s64", &signedText, &less<std::int64_t>, &lessEqual<std::int64_t>);
    installMetatable(L, "__u64", &unsignedText, &less<std::uint64_t>, &lessEqual<std::uint64_t>);
}
}
