#include "engine/script/LuaEngine.h"
#include "engine/script/class_def.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
struct Dial
{
    std::int64_t m_nTurns = 1;
    double m_fAngle = 0.25;
};
}

// States made on several threads bind the same class variables for the first time at once; each
// gets the one slot of a member and reads and writes its own object through it.
TEST(AccessorSlotThreads, ThreadsBindingTheSameMembersShareTheirSlots)
{
    constexpr std::size_t ThreadCount = 4;
    std::array<Dial, ThreadCount> dials{};
    std::array<const void*, ThreadCount> slots{};
    std::array<bool, ThreadCount> ran{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ThreadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                LUA_REGISTER::LuaEngine engine;
                engine.init();
                lua_State* L = engine.getState();
                LUA_REGISTER::class_def<Dial>("Dial", L)
                    .variable<&Dial::m_nTurns>("turns")
                    .variable<&Dial::m_fAngle>("angle");
                LUA_REGISTER::pushPtrProxy(L, &dials[t]);
                lua_setglobal(L, "dial");
                ran[t] = luaL_dostring(L, "for i = 1, 100 do dial.turns = dial.turns + 1 end\n"
                                          "dial.angle = dial.angle * 2") == LUA_OK;
                lua_getglobal(L, "Dial");
                lua_getfield(L, -1, "turns");
                slots[t] = lua_touserdata(L, -1);
                lua_pop(L, 2);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < ThreadCount; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ran[t]);
        EXPECT_EQ(dials[t].m_nTurns, 101);
        EXPECT_EQ(dials[t].m_fAngle, 0.5);
        EXPECT_NE(slots[t], nullptr);
        EXPECT_EQ(slots[t], slots[0]);
    }
}
