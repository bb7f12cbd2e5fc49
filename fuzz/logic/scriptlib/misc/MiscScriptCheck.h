#pragma once

// Drives a script check of the misc library on fuzz bytes, in the state a downloaded game's
// scripts get: the set-up defines the check, which answers a word; a failed call or an answer
// holding faultWord is a finding.
#include "logic/scriptlib/misc/MiscLuaLib.h"

#include "fuzz/support/FuzzLuaState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

inline void runMiscScriptCheck(const char* setUp, const char* check, const char* faultWord,
                               const uint8_t* data, size_t size)
{
    static FuzzLuaState lua;
    static const bool ready = [setUp] {
        QUADRON::MiscLuaLib::registerModule(lua.L, QUADRON::MiscLuaLib::ProcessFunctions::LeftOut);
        return lua.run(setUp);
    }();
    if (!ready)
        __builtin_trap();
    const bool ran = lua.call(check, data, size);
    const char* result = lua_tostring(lua.L, -1);
    if (!ran || !result || std::strstr(result, faultWord))
    {
        std::fprintf(stderr, "misc %s: %s\n", check, result ? result : "?");
        __builtin_trap();
    }
    lua.reset();
}
