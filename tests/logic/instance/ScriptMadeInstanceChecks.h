#pragma once

#include "engine/script/ScriptBounds.h"
#include "logic/instance/Instance.h"
#include "logic/instance/SceneManager.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace InstanceTest
{
// The kept loop of up to 1000 made by create (a Lua expression, i the loop's counter) into the
// global array "kept" under a room of 1 MB of L's state's limit: past the limit the loop stops with
// Lua's own message, or goes on making nil where the instance writer itself ran out of the state's
// memory; the state stays within its limit. The number kept.
inline std::size_t runKeptLoopUnderALimit(lua_State* L, const std::string& create)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    // The table has its room before the limit, so that no object is left out of it by a refused growth.
    EXPECT_EQ(TestSupport::runLua(L, "kept = {} for i = 1, 1000 do kept[i] = false end collectgarbage()"), "");
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    const std::string refusal = TestSupport::runLuaInCall(L, "for i = 1, 1000 do kept[i] = " + create + " end");
    EXPECT_TRUE(refusal.empty() || refusal == "not enough memory") << refusal;
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    bounds.setMemoryLimit(0);
    const std::size_t kept = std::stoul(TestSupport::evalLua(
        L, "(function() local n = 0 for i = 1, 1000 do if kept[i] then n = n + 1 end end return n end)()"));
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, 1000u);
    return kept;
}

// The Lua function "write" (instance, text), which keeps the text on the instance, run over the 20
// instances of the global array "kept" under a room of 1 MB of L's state's limit: a text of 100 KB
// on each is refused with "not enough memory" before the limit, and where a write replaces the
// last one, short texts written back make room for 1000 more on one instance.
inline void expectKeptTextsCharged(lua_State* L, bool overwrites)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    lua_gc(L, LUA_GCCOLLECT, 0);
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "local s = ('x'):rep(100000) refused = 0 for i = 1, 20 do "
                                           "if not pcall(write, kept[i], s) then refused = refused + 1 end end"),
              "");
    // Before the read below, which runs outside a call, where the limit does not hold.
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    EXPECT_NE(TestSupport::evalLua(L, "refused"), "0");
    if (overwrites)
    {
        EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 20 do write(kept[i], 'A') end "
                                               "local s = ('x'):rep(100000) for i = 1, 1000 do write(kept[1], s .. i) end "
                                               "write(kept[1], 'A')"),
                  "");
    }
    bounds.setMemoryLimit(0);
}

// Instances a script makes with create, kept under a limit (runKeptLoopUnderALimit): the loop
// stops short, and once the script destroys them and the removals run nothing stays charged.
inline void expectScriptMadeInstancesCharged(lua_State* L, QUADRON::SceneManager& scenes, const std::string& create)
{
    SCOPED_TRACE(create);
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    runKeptLoopUnderALimit(L, create);
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    EXPECT_EQ(TestSupport::runLua(L, "for _, made in ipairs(kept) do if made then made:destroy() end end kept = nil"),
              "");
    scenes.processRemoveList();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}

// An instance the script does not get, its writer failing as one out of the state's memory does,
// is deleted with the refusal: nothing stays charged to the state, nor is left for the game's end.
inline void expectUnpushedInstanceDeleted(lua_State* L, QUADRON::World* world, const std::string& create)
{
    SCOPED_TRACE(create);
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    ASSERT_EQ(BindingsTest::registerFailingInstanceWriter(L, world), "");
    // The runtime id the made instance gets: the one after the probe's.
    QUADRON::Instance probe;
    probe.markRemoved();
    const std::int64_t madeId = probe.getRuntimeID() + 1;
    EXPECT_EQ(TestSupport::runLua(L, "assert(" + create + " == nil)"), "");
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(madeId), nullptr);
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    EXPECT_EQ(QUADRON::Instance::deleteOrphans(), 0u);
    ASSERT_EQ(BindingsTest::registerInstanceWriter(L, world), "");
    bounds.setMemoryLimit(0);
}
}
