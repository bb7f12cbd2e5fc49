#pragma once

#include <lua.hpp>

// The third-party Lua C modules, as the system's packages build them. They carry no Lua core of
// their own: linked into the program, they run on the engine's core, so a module's error
// unwinds through the engine's frames like any other script error.
extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lfs(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}
