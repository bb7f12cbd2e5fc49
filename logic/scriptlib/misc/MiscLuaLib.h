#pragma once

#include <lua.hpp>

namespace QUADRON
{
// The script module "misc": small utilities for the scripts of both script states, registered
// as a loaded module (scripts take it with require), never as a global.
class MiscLuaLib
{
public:
    // Game scripts are downloaded from the platform: their state gets the library without the
    // functions that start, wait for or end programs and close their handles.
    enum class ProcessFunctions
    {
        Included,
        LeftOut,
    };

    static constexpr const char* ModuleName = "misc";

    // Puts a fresh table into package.loaded["misc"]; leaves the stack as it was.
    static void registerModule(lua_State* L, ProcessFunctions processFunctions);

    // Removes the functions that start, wait for or end programs from the misc table at the index
    // (for a state that got the full table before it was limited).
    static void removeProcessFunctions(lua_State* L, int tableIndex);

    // Releases every ping in flight, for the tear-down of the game.
    static void clear_pings();

private:
    static int openIncluded(lua_State* L);
    static int openLeftOut(lua_State* L);
    static void pushTable(lua_State* L, ProcessFunctions processFunctions);
};
}
