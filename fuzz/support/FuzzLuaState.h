#pragma once

// One Lua state for the whole campaign, for targets that drive a script library: opening the
// standard libraries on every input would dominate the run.
#include <lua.hpp>

#include <cstddef>
#include <string>

class FuzzLuaState
{
public:
    FuzzLuaState() : L(luaL_newstate()) { luaL_openlibs(L); }
    ~FuzzLuaState() { lua_close(L); }
    FuzzLuaState(const FuzzLuaState&) = delete;
    FuzzLuaState& operator=(const FuzzLuaState&) = delete;

    // Runs a chunk of set-up code; false when it fails.
    bool run(const char* code) { return luaL_dostring(L, code) == LUA_OK; }

    // Calls the global function name with the bytes as its one string argument; answers
    // whether it returned without an error. The results stay on the stack until reset.
    bool call(const char* name, const void* bytes, std::size_t size)
    {
        lua_getglobal(L, name);
        lua_pushlstring(L, static_cast<const char*>(bytes), size);
        return lua_pcall(L, 1, LUA_MULTRET, 0) == LUA_OK;
    }

    void reset()
    {
        lua_settop(L, 0);
        lua_gc(L, LUA_GCSTEP, 0);
    }

    lua_State* const L;
};
