#pragma once

#include <lua.hpp>

// LuaSocket's "socket.core" as a game's scripts get it: the system's package, unmodified, with
// its functions and its sockets' methods wrapped so that
// - what waits (a name look-up, a connect, an accept, a receive, a send, select, sleep) waits as
//   the script's own time and ends at the call's limit (SocketWaits.h): a name is looked up on a
//   thread of its own (SocketLookups.h), also the one a connect, a bind or a datagram's address
//   names, which goes to the first address found;
// - every socket holding a descriptor counts against its state's bound (ScriptDescriptors.h),
//   counted before it connects, accepts or is made, given back when it closes or is collected;
// - setfd, which would put any number of the process (the program's own files and connections)
//   into a socket the script holds, is refused, as is a lingering close (setoption "linger" on
//   with a time), which the system waits out in the close.
namespace QUADRON::ScriptSocketCore
{
int open(lua_State* L);
}
