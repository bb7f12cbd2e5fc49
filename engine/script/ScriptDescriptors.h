#pragma once

#include <lua.hpp>

#include <cstddef>

namespace LUA_REGISTER
{
// The system descriptors one state's scripts hold in objects they keep: files, folder listings,
// sockets. A script's loop of opens would otherwise take every descriptor the process may have,
// and the program's own file opens, downloads and connections would then fail.
//
// An object counted carries a mark in its user value, so that whichever call lets it go (its
// close, its end of listing, its finaliser, also while the state closes) gives its room back
// once and only for what was counted. The count lives in a registry block without a finaliser,
// which outlasts every finaliser of the state.
class ScriptDescriptors
{
public:
    // Far above a game's use (a few files and listings open at once, some connections): two
    // states at the bound, with the other bounds of script-held descriptors, leave most of a
    // process's usual 1024 to the program.
    static constexpr std::size_t MostHeld = 128;

    // Counts the full userdata at index, which holds a descriptor, as held. At the bound the
    // state's garbage is collected first, as its finalisers give room back, unless the collector
    // is stopped (within a finaliser, as the state closes, or by the script); past it, false with
    // an error logged that names what was opened. An object counted already stays counted: true.
    static bool hold(lua_State* L, int index, const char* what);
    // Whether one more would be counted, as hold judges it; for an open that cannot be undone
    // unseen (an accept, a new socket), asked before it.
    static bool makeRoom(lua_State* L, const char* what);
    // Gives back the room of the userdata at index, when it was counted.
    static void letGo(lua_State* L, int index);
    static bool holds(lua_State* L, int index);
    static std::size_t heldBy(lua_State* L);
};
}
