/*
 * Binds a small struct to Lua and checks how the accessors of its data members sit in the class
 * table: as light userdata naming slots of a process-wide table, or as full userdata once that
 * table takes no more entries. bindGauge fills the class table and pushAccessorOf reads an entry
 * back raw, so the tests can compare addresses between states and hand forged ones to
 * findAccessorSlot. The fixture also publishes a native Gauge as a global, so script reads and
 * writes can be checked against its fields.
 */
#include "engine/script/AccessorSlots.h"

#include "engine/script/class_def.h"
#include "ScriptTestSupport.h"
#include "tests/support/FreshProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using namespace LUA_REGISTER;

struct Gauge
{
    std::int64_t level(std::int64_t step) { return m_nLevel + step; }
    std::int64_t m_nLevel = 4;
    float m_fRate = 0.5f;
};

void bindGauge(lua_State* L)
{
    class_def<Gauge>("Gauge", L)
        .method("level", &Gauge::level)
        .variable<&Gauge::m_nLevel>("nLevel")
        .variable<&Gauge::m_fRate>("rate");
}

// The accessor stored under a name of the Gauge table, pushed.
void pushAccessorOf(lua_State* L, const char* name)
{
    lua_getglobal(L, "Gauge");
    lua_getfield(L, -1, name);
    lua_remove(L, -2);
}

class AccessorSlotsTest : public ScriptTest::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        bindGauge(L);
        pushPtrProxy(L, &m_gauge);
        lua_setglobal(L, "gauge");
    }

    // The global gauge points at this object, so a script's assignment shows up here directly.
    Gauge m_gauge;
};
}

TEST_F(AccessorSlotsTest, OneMembersAccessorIsOneSlotInEveryState)
{
    pushAccessorOf(L, "nLevel");
    ASSERT_EQ(lua_type(L, -1), LUA_TLIGHTUSERDATA);
    const void* level = lua_touserdata(L, -1);
    pushAccessorOf(L, "rate");
    EXPECT_NE(lua_touserdata(L, -1), level);
    lua_pop(L, 2);

    LuaEngine second;
    second.init();
    bindGauge(second.getState());
    pushAccessorOf(second.getState(), "nLevel");
    EXPECT_EQ(lua_touserdata(second.getState(), -1), level);
    lua_pop(second.getState(), 1);

    // An integer 4 plus a float 0.5 gives the float 4.5, so both accessors read their own member.
    EXPECT_EQ(eval("gauge.nLevel + gauge.rate"), "4.5");
    EXPECT_EQ(run("gauge.nLevel = 9; gauge.rate = 2"), "");
    EXPECT_EQ(m_gauge.m_nLevel, 9);
    EXPECT_EQ(m_gauge.m_fRate, 2.0f);
}

TEST_F(AccessorSlotsTest, OnlyAnAccessorsOwnSlotIsFound)
{
    pushAccessorOf(L, "nLevel");
    const auto* slot = static_cast<const unsigned char*>(lua_touserdata(L, -1));
    // A method's closure holds a call wrapper's slot of the same table.
    lua_getglobal(L, "Gauge");
    lua_getfield(L, -1, "level");
    ASSERT_NE(lua_getupvalue(L, -1, 1), nullptr);
    // The address is a real slot of the table, so the null answer below comes from the slot's kind
    // and not from an unknown address.
    ASSERT_NE(UpvalueSlotTable::process().find(lua_touserdata(L, -1)), nullptr);
    EXPECT_EQ(findAccessorSlot(L, -1), nullptr);
    lua_pop(L, 3);

    struct Case
    {
        const char* what;
        const void* address;
    };
    // The offsets 8 and sizeof(UpvalueSlot) - 1 point past a slot's first byte, and only the exact
    // start of a slot may match.
    const Case cases[] = {
        {"inside the slot", slot + 8},
        {"the next slot's end", slot + sizeof(UpvalueSlot) - 1},
        {"null", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        lua_pushlightuserdata(L, const_cast<void*>(c.address));
        EXPECT_EQ(findAccessorSlot(L, -1), nullptr);
        lua_pop(L, 1);
    }
    // A full userdata and a value of no userdata type are no accessor either.
    lua_newuserdata(L, sizeof(UpvalueSlot));
    // The block is as large as a slot, so size cannot be what tells the two apart.
    EXPECT_EQ(findAccessorSlot(L, -1), nullptr);
    lua_pushinteger(L, 1);
    EXPECT_EQ(findAccessorSlot(L, -1), nullptr);
    lua_pop(L, 2);
    pushAccessorOf(L, "nLevel");
    ASSERT_NE(findAccessorSlot(L, -1), nullptr);
    const auto levelGetter = &DataMemberAccessor<Gauge, &Gauge::m_nLevel>::get;
    EXPECT_EQ(findAccessorSlot(L, -1)->get, levelGetter);
    lua_pop(L, 1);
}

TEST_F(AccessorSlotsTest, AnAccessorIsNoFunction)
{
    EXPECT_THAT(run("rawget(Gauge, 'nLevel')()"), ::testing::HasSubstr("attempt to call"));
}

TEST(AccessorSlots, AccessorsMadeOnceTheSlotsAreFullAreBlocksThatWorkAlike)
{
    // Interning a new payload each round uses up the slots until intern answers null. That table
    // lives as long as the process, hence the separate one. The script then stores 4 * 2 = 8
    // through the fallback accessors.
    EXPECT_IN_FRESH_PROCESS({
        for (std::uint64_t payload = 0;
             UpvalueSlotTable::process().intern(&accessorSlotMark, &payload, sizeof(payload)) != nullptr; ++payload)
        {
        }
        LuaEngine engine;
        engine.init();
        lua_State* L = engine.getState();
        bindGauge(L);
        pushAccessorOf(L, "rate");
        EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
        lua_pop(L, 1);
        Gauge gauge;
        pushPtrProxy(L, &gauge);
        lua_setglobal(L, "gauge");
        EXPECT_EQ(luaL_dostring(L, "gauge.rate = gauge.nLevel * 2"), LUA_OK);
        EXPECT_EQ(gauge.m_fRate, 8.0f);
    });
}
