#pragma once

#include <lua.hpp>

namespace LUA_REGISTER
{
// A Lua thread has one count hook, and more than one part of the program needs the script thread
// at its next instruction: the script time watch probes it every tick, the sampling profiler
// samples it. Each asks from a thread of its own by noting the ask where its client finds it and
// then arming the shared hook; the one hook routine disarms itself and hands the instruction to
// every client, and each acts on an ask of its own only. A routine of each part's own replaced
// the other's, and a routine that removed itself removed the other's ask with it.
//
// A client runs on the thread of L's state at a script instruction. True when it has pushed an
// error message, which the hook raises in the script once every client has been served.
using ScriptHookClient = bool (*)(lua_State* L);

// Once for each kind of client, before it first arms the hook; false, with an error logged, when
// the table of clients is full.
bool addScriptHookClient(ScriptHookClient client);

// From any thread while L lives: the clients are served at L's next script instruction.
void armScriptHook(lua_State* L);
}
