#pragma once

#include <lua.hpp>

// The "memoryfile" library: named files that live in the script state's memory, opened as file
// objects with the methods of the language's own file handles.
extern "C" int luaopen_memoryfile(lua_State* L);
