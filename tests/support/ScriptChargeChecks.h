#pragma once

#include "engine/script/ScriptBounds.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <string>

namespace TestSupport
{
// A script's loop of native objects, kept and then dropped, under a small room of the state's
// memory limit. The kept loop (which stores each object into the global array "kept") is
// refused with Lua's own message, the state and the objects it kept within the limit; once the
// script lets go (by default: drops them and collects), the charge is back to what it was; the
// dropped loop runs to its end.
struct ScriptChargeCase
{
    const char* name;
    std::string keptLoop;
    std::string droppedLoop;
    // The native bytes each kept object holds at least.
    std::size_t objectBytes;
    // What lets the kept objects go.
    std::string letGo = "kept = nil collectgarbage()";
};

// The usual two loops, of a hundred thousand kept and of droppedCount dropped, over the expression
// that makes one object (i is the loop's counter).
inline ScriptChargeCase loopsOf(const char* name, const std::string& made, std::size_t objectBytes,
                                int droppedCount = 100000)
{
    return {name, "kept = {} for i = 1, 100000 do kept[i] = " + made + " end",
            "for i = 1, " + std::to_string(droppedCount) + " do local dropped = " + made + " end", objectBytes};
}

// The two loops over objects that stay once made until the script destroys them, each with
// destroy(w) (a function the script defines): made gives the loop's local w, then gives it what
// is charged. The last one made ("last") may be the one refused then, and not kept.
inline ScriptChargeCase destroyedLoopsOf(const char* name, const std::string& made, const std::string& then,
                                         std::size_t objectBytes)
{
    const std::string body = "local w = " + made + " last = w " + then;
    return {name, "kept = {} for i = 1, 100000 do " + body + " kept[i] = w end",
            "for i = 1, 500 do " + body + " destroy(w) end", objectBytes,
            "for _, w in ipairs(kept) do destroy(w) end if last ~= kept[#kept] then destroy(last) end "
            "kept = nil last = nil"};
}

inline void expectScriptChargeHolds(lua_State* L, LUA_REGISTER::ScriptBounds& bounds, const ScriptChargeCase& test,
                                    std::size_t room = std::size_t(1) << 20)
{
    SCOPED_TRACE(test.name);
    // Garbage of earlier code would free room, and charges, during the loops. A proxy's block
    // goes a cycle after its finaliser ran, so the second collection frees what the first
    // finalised.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + room);
    EXPECT_EQ(runLuaInCall(L, test.keptLoop), "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    EXPECT_LE(std::stoul(evalLua(L, "#kept")) * test.objectBytes, room);
    // Letting go may take a little of the state's memory, which the kept loop left at its limit.
    const std::size_t limit = bounds.memoryLimit();
    bounds.setMemoryLimit(0);
    EXPECT_EQ(runLuaInCall(L, test.letGo), "");
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    bounds.setMemoryLimit(limit);
    EXPECT_EQ(runLuaInCall(L, test.droppedLoop), "");
    bounds.setMemoryLimit(0);
}

// A thousand calls (call: Lua code over the text s .. i, s a text of a thousand bytes) that each
// keep their text, under a room of 64 KB of the state's memory limit: refused with Lua's own
// message, the state and what it was charged within the limit. The native bytes charged before.
inline std::size_t expectCallLoopRefusedAtTheLimit(lua_State* L, LUA_REGISTER::ScriptBounds& bounds,
                                                   const std::string& call)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(1) << 16));
    EXPECT_EQ(runLuaInCall(L, "local s = ('x'):rep(1000) for i = 1, 1000 do " + call + " end"), "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    bounds.setMemoryLimit(0);
    return chargedBefore;
}
}
