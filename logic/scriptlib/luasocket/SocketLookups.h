#pragma once

#include <lua.hpp>

namespace QUADRON::SocketLookups
{
// Whether a look-up of LuaSocket's dns table answers through the system's one shared record
// (gethostbyname, gethostbyaddr) that two threads must not fill at once.
enum class Resolver
{
    Reentrant,
    SharedRecord,
};

// Runs lookup (a function of LuaSocket's dns table) on the arguments on L's stack, on a thread of
// its own and in a state of that thread's own, waited as the script's time: past the call's limit
// the script is stopped with the limit's error and the look-up left to end alone. Answers the
// results it pushed: the look-up's own, or nil and a message when too many look-ups still run.
int call(lua_State* L, const char* what, lua_CFunction lookup, Resolver resolver);

// Makes the address at index numeric before LuaSocket's own look-up would wait for it on the
// script's thread: a name is looked up as call does, through getaddrinfo (LuaSocket's dns
// function), and replaced by its first address of the family ("inet4" or "inet", "inet6"; any
// other takes the first). Numbers and "*" stay. False with nil and LuaSocket's message pushed when
// the name is not found or the look-up is refused.
bool makeAddressNumeric(lua_State* L, int index, const char* what, lua_CFunction getaddrinfo, const char* family);
}
