#include "engine/script/AccessorSlots.h"
#include "engine/script/mem_var.h"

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

using Turns = LUA_REGISTER::DataMemberAccessor<Dial, &Dial::m_nTurns>;
using Angle = LUA_REGISTER::DataMemberAccessor<Dial, &Dial::m_fAngle>;
}

// States made on several threads push the accessors of the same members for the first time at
// once; each gets the one slot of a member, which finds that member's functions.
TEST(AccessorSlotThreads, ThreadsPushingTheSameAccessorsShareTheirSlots)
{
    constexpr std::size_t ThreadCount = 4;
    std::array<std::array<const void*, 2>, ThreadCount> slots{};
    std::array<bool, ThreadCount> found{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ThreadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                lua_State* L = luaL_newstate();
                // Each thread pushes the two members in another order, so first fills race.
                const bool turnsFirst = t % 2 == 0;
                for (int i = 0; i < 2; ++i)
                {
                    if ((i == 0) == turnsFirst)
                        LUA_REGISTER::pushAccessor(L, {&Turns::get, &Turns::set});
                    else
                        LUA_REGISTER::pushAccessor(L, {&Angle::get, &Angle::set});
                }
                const int turns = turnsFirst ? -2 : -1;
                const int angle = turnsFirst ? -1 : -2;
                slots[t] = {lua_touserdata(L, turns), lua_touserdata(L, angle)};
                const LUA_REGISTER::AccessorFunctions* turnsFound = LUA_REGISTER::findAccessorSlot(L, turns);
                const LUA_REGISTER::AccessorFunctions* angleFound = LUA_REGISTER::findAccessorSlot(L, angle);
                found[t] = turnsFound != nullptr && turnsFound->get == &Turns::get && turnsFound->set == &Turns::set &&
                           angleFound != nullptr && angleFound->get == &Angle::get && angleFound->set == &Angle::set;
                lua_close(L);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < ThreadCount; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_TRUE(found[t]);
        EXPECT_NE(slots[t][0], slots[t][1]);
        EXPECT_EQ(slots[t], slots[0]);
    }
}
