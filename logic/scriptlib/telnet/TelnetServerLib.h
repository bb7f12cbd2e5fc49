#pragma once

#include <lua.hpp>

// The "telnetserver" module: IPv4 sockets as integers, the telnet server object (metatable "TS")
// and the socket relay.
extern "C" int luaopen_telnetserver(lua_State* L);
