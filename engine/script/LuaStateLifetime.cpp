#include "engine/script/LuaStateLifetime.h"

#include <lua.hpp>

#include <new>

namespace LUA_REGISTER
{
namespace
{
// The registry key: the address of this object.
const char s_registryKey = 0;

using OpenFlag = std::shared_ptr<std::atomic<bool>>;

int closeFlag(lua_State* L)
{
    auto* flag = static_cast<OpenFlag*>(lua_touserdata(L, 1));
    (*flag)->store(false, std::memory_order_release);
    flag->~OpenFlag();
    return 0;
}
}

LuaStateLifetime::Flag LuaStateLifetime::of(lua_State* L)
{
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &s_registryKey) == LUA_TUSERDATA)
    {
        Flag flag = *static_cast<OpenFlag*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        return flag;
    }
    lua_pop(L, 1);
    void* block = lua_newuserdata(L, sizeof(OpenFlag));
    auto* flag = new (block) OpenFlag(std::make_shared<std::atomic<bool>>(true));
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, &closeFlag);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &s_registryKey);
    return *flag;
}
}
