#pragma once

#include "engine/script/ScriptBounds.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"
#include "tests/logic/instance/ScriptMadeInstanceChecks.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <string>

namespace WorldObjectTest
{
// Objects of the world that a script makes with create, kept under a limit
// (runKeptLoopUnderALimit): no more are kept than the room holds at bytes each, and once the world
// removes them and ticks nothing stays charged.
inline void expectScriptMadeObjectsCharged(QUADRON::World& world, const std::string& create, std::size_t bytes)
{
    SCOPED_TRACE(create);
    lua_State* L = world.getLuaState();
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    EXPECT_LE(InstanceTest::runKeptLoopUnderALimit(L, create) * bytes, std::size_t(1) << 20);
    for (lua_Integer i = 1; i <= 1000; ++i)
    {
        lua_getglobal(L, "kept");
        lua_rawgeti(L, -1, i);
        if (auto* kept = dynamic_cast<QUADRON::Object*>(LUA_REGISTER::findInstance(L, -1)))
            world.removeObject(kept);
        lua_pop(L, 2);
    }
    ASSERT_EQ(TestSupport::runLua(L, "kept = nil"), "");
    world.tick();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
}
}
