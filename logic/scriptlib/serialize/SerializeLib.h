#pragma once

#include <lua.hpp>

// The serialize library, loaded by scripts as "seri": pack, append, unpack, serialize,
// deserialize, serialize_string, deseristring_string and dump.
extern "C" int luaopen_serialize(lua_State* L);
