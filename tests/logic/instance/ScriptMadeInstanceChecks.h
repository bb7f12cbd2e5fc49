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
// Instances a script makes with create (a Lua expression), kept in a loop under a room of 1 MB of
// its state's limit: the loop is refused with Lua's own message, the state within its limit, and
// once the script destroys them and the removals run nothing stays charged.
inline void expectScriptMadeInstancesCharged(lua_State* L, QUADRON::SceneManager& scenes, const std::string& create)
{
    SCOPED_TRACE(create);
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    // The table has its room before the limit, so that no instance is left out of it by a refused growth.
    ASSERT_EQ(TestSupport::runLua(L, "kept = {} for i = 1, 1000 do kept[i] = false end collectgarbage()"), "");
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    EXPECT_EQ(TestSupport::runLuaInCall(L, "for i = 1, 1000 do kept[i] = " + create + " end"), "not enough memory");
    EXPECT_LE(bounds.bytesInUse() + bounds.nativeBytesInUse(), bounds.memoryLimit());
    EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
    bounds.setMemoryLimit(0);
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
