#pragma once

#include "engine/math/Math.h"
#include "engine/script/LuaValue.h"
#include "logic/mapstorage/BlockPos.h"

#include <lua.hpp>

#include <cmath>

namespace QUADRON
{
// A chunk position for "map_event" that may be absent (pushed as nil).
struct MapEventChunkPos
{
    const BlockPos* pos;
};

// A block position as the map's script methods take it: fields read as exact integers (a
// missing or non-integral field gives 0); a value that cannot be indexed raises Lua's error.
inline BlockPos readMapBlockPos(lua_State* L, int idx)
{
    idx = lua_absindex(L, idx);
    BlockPos pos;
    lua_getfield(L, idx, "x");
    pos.x = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
    lua_getfield(L, idx, "y");
    pos.y = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
    lua_getfield(L, idx, "z");
    pos.z = static_cast<std::int32_t>(lua_tointegerx(L, -1, nullptr));
    lua_pop(L, 3);
    return pos;
}
}

namespace LUA_REGISTER
{
// Block positions are tables {x, y, z} of integers with the global "Vector3" as metatable;
// read, a missing field (or a non-table) counts as 0.
template <>
struct LuaValue<QUADRON::BlockPos>
{
    static QUADRON::BlockPos read(lua_State* L, int idx)
    {
        QUADRON::BlockPos pos;
        if (!lua_istable(L, idx))
            return pos;
        idx = lua_absindex(L, idx);
        std::int32_t* fields[3] = {&pos.x, &pos.y, &pos.z};
        const char* names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i)
        {
            lua_getfield(L, idx, names[i]);
            // Floats (script vectors) floor to the block they lie in.
            if (lua_isinteger(L, -1))
                *fields[i] = static_cast<std::int32_t>(lua_tointeger(L, -1));
            else if (lua_isnumber(L, -1))
            {
                const lua_Number n = lua_tonumber(L, -1);
                *fields[i] = n >= -2147483648.0 && n < 2147483648.0 ? ZEPH::Math::FloorToInt(n) : 0;
            }
            lua_pop(L, 1);
        }
        return pos;
    }

    static void push(lua_State* L, const QUADRON::BlockPos& pos)
    {
        lua_createtable(L, 0, 3);
        lua_pushinteger(L, pos.x);
        lua_setfield(L, -2, "x");
        lua_pushinteger(L, pos.y);
        lua_setfield(L, -2, "y");
        lua_pushinteger(L, pos.z);
        lua_setfield(L, -2, "z");
        if (lua_getglobal(L, "Vector3") == LUA_TTABLE)
            lua_setmetatable(L, -2);
        else
            lua_pop(L, 1);
    }
};

template <>
struct LuaValue<QUADRON::MapEventChunkPos>
{
    static void push(lua_State* L, const QUADRON::MapEventChunkPos& value)
    {
        if (value.pos == nullptr)
            lua_pushnil(L);
        else
            LuaValue<QUADRON::BlockPos>::push(L, *value.pos);
    }
};
}
