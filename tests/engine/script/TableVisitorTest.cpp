/*
 * Checks how TableVisitor keeps a Lua table reachable through a registry reference instead of a
 * stack position. The tests build visitors from stack values, copy, assign and destroy them, then
 * read the registry slot directly to see whether the table is still held. Other cases cover nil
 * references, lookups that find no table, and a reference taken from a coroutine's stack.
 */
#include "engine/script/TableVisitor.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <optional>

namespace
{
using LUA_REGISTER::TableVisitor;

class TableVisitorTest : public ScriptTest::EngineTest
{
protected:
    bool slotHoldsValue(int ref)
    {
        // A slot given back through luaL_unref holds a free-list number rather than nil, so the
        // check asks for a table.
        const bool held = lua_rawgeti(L, LUA_REGISTRYINDEX, ref) == LUA_TTABLE;
        lua_pop(L, 1);
        return held;
    }
};

TEST_F(TableVisitorTest, RegistryEntryLivesUntilTheLastCopyGoes)
{
    lua_newtable(L);
    std::optional<TableVisitor> first(std::in_place, L, -1, true);
    EXPECT_EQ(lua_gettop(L), 0);
    // Kept as a plain number because the slot is read again after every visitor is gone.
    const int ref = first->getRef();
    std::optional<TableVisitor> second(*first);
    std::optional<TableVisitor> third;
    third.emplace(*second);

    first.reset();
    second.reset();
    EXPECT_TRUE(slotHoldsValue(ref));
    third.reset();
    EXPECT_FALSE(slotHoldsValue(ref));
}

TEST_F(TableVisitorTest, AssignmentReleasesTheReferenceItLastHeld)
{
    TableVisitor a = TableVisitor::newTable(L);
    TableVisitor b = TableVisitor::newTable(L);
    const int aRef = a.getRef();
    a = b;
    EXPECT_FALSE(slotHoldsValue(aRef));
    EXPECT_EQ(a.getRef(), b.getRef());
    // Self-assignment on purpose: it must keep the reference, not release it first.
    TableVisitor& self = a;
    a = self;
    EXPECT_TRUE(slotHoldsValue(b.getRef()));
}

TEST_F(TableVisitorTest, EqualityComparesTheReferencedValues)
{
    ASSERT_EQ(luaL_dostring(L, "t = {} return t, t, {}"), LUA_OK);
    TableVisitor same1(L, 1);
    TableVisitor same2(L, 2);
    TableVisitor other(L, 3);
    lua_settop(L, 0);
    // Each visitor built from the stack takes its own slot, so equality cannot rest on comparing
    // slot numbers.
    EXPECT_NE(same1.getRef(), same2.getRef());
    EXPECT_TRUE(same1 == same2);
    EXPECT_FALSE(same1 == other);
}

TEST_F(TableVisitorTest, NilReferenceIsNoRegistrySlot)
{
    lua_pushnil(L);
    TableVisitor nilRef(L, -1, true);
    nilRef.push(L);
    // Slot -1 of the registry holds tostring; a nil reference must not reach it.
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
    {
        // Destroying the copy must not release slot -1, which the raw read below checks.
        TableVisitor copy(nilRef);
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, -1);
    EXPECT_TRUE(lua_isfunction(L, -1));
    lua_pop(L, 1);
}

TEST_F(TableVisitorTest, FieldsAndElementsThatAreTables)
{
    ASSERT_EQ(luaL_dostring(L, "return {inner = {value = 3}, 'text', {4}}"), LUA_OK);
    TableVisitor outer(L, -1, true);
    auto inner = outer.getField("inner");
    ASSERT_NE(inner, nullptr);
    inner->push(L);
    lua_getfield(L, -1, "value");
    EXPECT_EQ(lua_tointeger(L, -1), 3);
    lua_settop(L, 0);
    EXPECT_EQ(outer.getField("missing"), nullptr);
    // Positional items count apart from inner: 'text' is element 1 and gives null, {4} is element
    // 2.
    EXPECT_EQ(outer.getIndex(1), nullptr);
    EXPECT_NE(outer.getIndex(2), nullptr);
    EXPECT_EQ(lua_gettop(L), 0);

    LUA_REGISTER::pushTableVisitor(L, outer);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
}

TEST_F(TableVisitorTest, NamedNewTableAndGlobalTable)
{
    TableVisitor named = TableVisitor::newTable(L, "Settings");
    named.push(L);
    lua_getfield(L, -1, "__name");
    EXPECT_STREQ(lua_tostring(L, -1), "Settings");
    lua_settop(L, 0);

    // With false the visitor refers to the table already global under that name, here the standard
    // package table.
    TableVisitor global = TableVisitor::newTable(L, "package", false);
    lua_getglobal(L, "package");
    global.push(L);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);
}

TEST_F(TableVisitorTest, ReferenceMadeInACoroutineOutlivesIt)
{
    lua_State* thread = lua_newthread(L);
    lua_newtable(thread);
    TableVisitor fromThread(thread, -1, true);
    // This was the only reference to the coroutine, so the collection below can free it; a visitor
    // that kept its pointer would dangle.
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(fromThread.getState(), L);
    fromThread.push(L);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
}
}
