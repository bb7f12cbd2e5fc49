/*
 * Checks the table that stores closure payloads in fixed slots, so that equal closure and payload
 * pairs share one address usable as a light userdata upvalue. Most tests use a small table of
 * their own to reach its limits: duplicates, fullness, oversized payloads and foreign addresses.
 * The last two go through real Lua states, once with a slot shared by two engines and once with a
 * block upvalue in place of a slot.
 */
#include "engine/script/UpvalueSlots.h"

#include "engine/script/CallWrapper.h"
#include "engine/script/LuaEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace
{
using namespace LUA_REGISTER;

// Not called here: its address serves as one half of a slot's key.
int firstClosure(lua_State*)
{
    return 0;
}
int secondClosure(lua_State*)
{
    return 0;
}

std::int64_t triple(std::int64_t value)
{
    return value * 3;
}

// Four slots, so a test can fill the table. The slots are declared before the table because
// members are initialised in that order and the table is given their address.
struct SmallTable
{
    std::array<UpvalueSlot, 4> slots{};
    UpvalueSlotTable table{slots.data(), slots.size()};

    const UpvalueSlot* intern(lua_CFunction closure, std::uint64_t payload)
    {
        // The payload is a local of this call, so the table has to copy its bytes for the slot to
        // stay valid.
        return table.intern(closure, &payload, sizeof(payload));
    }
};
}

TEST(UpvalueSlots, OneSlotForEachClosureAndPayload)
{
    SmallTable small;
    const UpvalueSlot* first = small.intern(&firstClosure, 7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(small.intern(&firstClosure, 7), first);
    const UpvalueSlot* otherClosure = small.intern(&secondClosure, 7);
    const UpvalueSlot* otherPayload = small.intern(&firstClosure, 8);
    ASSERT_NE(otherClosure, nullptr);
    ASSERT_NE(otherPayload, nullptr);
    EXPECT_NE(otherClosure, first);
    EXPECT_NE(otherPayload, first);
    EXPECT_NE(otherPayload, otherClosure);

    // The same bytes at another size are another payload.
    const std::uint32_t shortPayload = 7;
    const UpvalueSlot* narrow = small.table.intern(&firstClosure, &shortPayload, sizeof(shortPayload));
    ASSERT_NE(narrow, nullptr);
    EXPECT_NE(narrow, first);
    EXPECT_EQ(narrow->nPayloadSize, sizeof(shortPayload));

    EXPECT_EQ(first->closure, &firstClosure);
    EXPECT_EQ(first->nPayloadSize, sizeof(std::uint64_t));
    std::uint64_t stored = 0;
    std::memcpy(&stored, first->payload, sizeof(stored));
    EXPECT_EQ(stored, 7u);
}

TEST(UpvalueSlots, AFullTableFillsNoMoreButStillFindsWhatItHolds)
{
    SmallTable small;
    for (std::uint64_t payload = 0; payload < small.slots.size(); ++payload)
        ASSERT_NE(small.intern(&firstClosure, payload), nullptr);
    // Asked twice, since a refused payload must not be remembered as if it had been stored.
    EXPECT_EQ(small.intern(&firstClosure, 100), nullptr);
    EXPECT_EQ(small.intern(&firstClosure, 100), nullptr);
    // Payloads 0 to 3 filled the slots in order, so 2 sits in slots[2].
    EXPECT_EQ(small.intern(&firstClosure, 2), &small.slots[2]);
    // Payloads larger than a slot are never taken.
    const std::array<unsigned char, UpvalueSlot::PayloadCapacity + 1> large{};
    // A fresh, empty table shows that the refusal comes from the size and not from a lack of room.
    EXPECT_EQ(SmallTable().table.intern(&firstClosure, large.data(), large.size()), nullptr);
}

TEST(UpvalueSlots, OnlyTheStartOfASlotIsFound)
{
    SmallTable small;
    const UpvalueSlot elsewhere{};
    const auto* bytes = reinterpret_cast<const unsigned char*>(small.slots.data());
    struct Case
    {
        const char* what;
        const void* address;
        const UpvalueSlot* expected;
    };
    // Nothing has been interned, so find decides by address alone and accepts an unfilled slot.
    // The address before the start is computed as an integer because pointer arithmetic outside an
    // array is undefined.
    const Case cases[] = {
        {"first slot", bytes, &small.slots[0]},
        {"last slot", &small.slots[3], &small.slots[3]},
        {"inside a slot", bytes + 8, nullptr},
        {"just past the end", bytes + sizeof(small.slots), nullptr},
        {"just before the start", reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(bytes) - sizeof(UpvalueSlot)),
         nullptr},
        {"null", nullptr, nullptr},
        {"a slot of no table", &elsewhere, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(small.table.find(c.address), c.expected);
    }
}

TEST(UpvalueSlots, ClosuresOfOneFunctionShareTheirSlotAcrossStates)
{
    LuaEngine first;
    LuaEngine second;
    first.init();
    second.init();
    const auto upvalueOf = [](lua_State* L)
    {
        pushStaticFunction(L, &triple);
        lua_getupvalue(L, -1, 1);
        EXPECT_EQ(lua_type(L, -1), LUA_TLIGHTUSERDATA);
        const void* upvalue = lua_touserdata(L, -1);
        // Removes both the upvalue and the closure.
        lua_pop(L, 2);
        return upvalue;
    };
    const void* upvalue = upvalueOf(first.getState());
    EXPECT_NE(UpvalueSlotTable::process().find(upvalue), nullptr);
    // The slot belongs to the process and not to a Lua state, so a second engine gets the same
    // address.
    EXPECT_EQ(upvalueOf(second.getState()), upvalue);
    EXPECT_EQ(upvalueOf(first.getState()), upvalue);
}

TEST(UpvalueSlots, AWrapperWhoseUpvalueIsABlockStillCalls)
{
    // What a closure gets once the process's slots are full.
    LuaEngine engine;
    engine.init();
    lua_State* L = engine.getState();
    constexpr lua_CFunction wrapper = &CallDetail::StaticCall<std::int64_t, std::int64_t>::call;
    // The block is left on the stack for lua_pushcclosure to take as upvalue 1; the wrapper must
    // find triple through it, giving 14 * 3 = 42.
    pushUpvalueBlock(L, wrapper, &triple);
    lua_pushcclosure(L, wrapper, 1);
    lua_pushinteger(L, 14);
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tointeger(L, -1), 42);
}
