#pragma once

struct lua_State;

namespace QUADRON
{
// The native modules a game's scripts reach through require: opened into package.loaded in a
// fixed order, none left as a global, "misc" without the functions that start or wait for
// programs. A module already loaded is kept, so a state the world takes over from the client
// keeps what the client opened.
namespace GameScriptModules
{
enum class Profiler
{
    Included, // the client's state also gets "lsprofiler"
    LeftOut,
};

void open(lua_State* L, Profiler profiler);
}
}
