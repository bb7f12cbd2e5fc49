#include "engine/script/BoundFunctionWrappers.h"
#include "engine/script/CallWrapper.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace
{
template <int N>
std::int64_t plus(std::int64_t value)
{
    return value + N;
}

constexpr int FunctionCount = 8;

// Pushes the wrappers of plus<0> to plus<7> as the globals f0 to f7.
template <int... N>
void setFunctions(lua_State* L, std::integer_sequence<int, N...>)
{
    const char* const names[] = {"f0", "f1", "f2", "f3", "f4", "f5", "f6", "f7"};
    (LUA_REGISTER::setGlobalFunction<&plus<N>>(L, names[N]), ...);
}

// The sum of f0(1) .. f7(1), or -1 when a call failed.
std::int64_t callAll(lua_State* L)
{
    if (luaL_dostring(L, "return f0(1) + f1(1) + f2(1) + f3(1) + f4(1) + f5(1) + f6(1) + f7(1)") != LUA_OK)
        return -1;
    return lua_tointeger(L, -1);
}
}

// States made on several threads push the same wrappers for the first time at once; each call
// reaches its own function and every wrapper is listed once pushed.
TEST(BoundFunctionWrapperThreads, ThreadsPushingTheSameWrappersCallTheirOwnFunctions)
{
    constexpr std::size_t ThreadCount = 4;
    std::array<std::int64_t, ThreadCount> sums{};
    std::array<bool, ThreadCount> listed{};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ThreadCount; ++t)
        threads.emplace_back(
            [&, t]
            {
                lua_State* L = luaL_newstate();
                setFunctions(L, std::make_integer_sequence<int, FunctionCount>());
                sums[t] = callAll(L);
                lua_getglobal(L, "f3");
                listed[t] = LUA_REGISTER::BoundFunctionWrappers::contains(lua_tocfunction(L, -1));
                lua_close(L);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < ThreadCount; ++t)
    {
        EXPECT_EQ(sums[t], FunctionCount + (FunctionCount - 1) * FunctionCount / 2) << t;
        EXPECT_TRUE(listed[t]) << t;
    }
    EXPECT_FALSE(LUA_REGISTER::BoundFunctionWrappers::contains(&luaopen_base));
}
