#pragma once

#include <lua.hpp>

// LuaSocket waits as long as a socket's time-out says, and by default for ever: a game's call
// that receives from a silent peer, accepts with nobody coming or connects to a host that never
// answers held the client's main thread outside script time. These run LuaSocket's own functions
// a slice at a time as the script's own time (ScriptBounds::waitAsScriptTime), so the call's
// limit ends them with its usual error; a time-out the script set stays its own within it, and
// what a call answers (its results, LuaSocket's messages) is LuaSocket's.
namespace QUADRON::SocketWaits
{
// How a method that ran out of its slice goes on from where it stopped.
enum class Resume
{
    Again,     // called again as it was (accept, the datagram calls)
    Prefix,    // receive: what came so far is the next call's prefix
    NextIndex, // send: the next call starts after the last byte sent
};

// The LuaSocket socket's own method by name (its class's, never a wrapper of ours around it), pushed.
void pushOwnMethod(lua_State* L, int self, const char* name);
// Calls that method with the socket alone; its resultCount results pushed.
void callOwnMethod(lua_State* L, int self, const char* name, int resultCount);

// Calls the blocking method of the socket at 1 with the arguments after it.
int callMethod(lua_State* L, lua_CFunction method, Resume resume);
// Starts the connect of the socket at 1 without waiting, waits until the socket is writable,
// then lets LuaSocket's connect tell how it ended.
int callConnect(lua_State* L, lua_CFunction connect);
// socket.select and socket.sleep.
int callSelect(lua_State* L, lua_CFunction select);
int callSleep(lua_State* L);
}
