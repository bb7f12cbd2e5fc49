/*
 * Holds a table reader to the answers of the plain Lua API, over tables built by small chunks. The
 * first two cases compare reads made after walking the keys, reads of values held on the stack,
 * and reads that go through an __index. As held values occupy Lua stack slots, the cases also
 * track the stack top: raised while such a reader lives, restored once it is gone. The last two
 * cover an error raised over held values and a value that is no table.
 */
#include "logic/configtable/ConfigTableReader.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>

namespace
{
using Walk = QUADRON::ConfigTableReader::Walk;

// Each case's table is built by a chunk; the reader must answer every key as lua_getfield
// would, whether it walked the table's keys into its filter or not.
struct Case
{
    const char* what;
    const char* chunk;
};

TEST(ConfigTableReader, ReadsAsLookupsDoWhateverTheFilterNoted)
{
    const Case cases[] = {
        {"plain keys", "return {alpha = 1, beta = 2, lightOpacityR = 3}"},
        {"keys behind __index", "return setmetatable({beta = 2}, {__index = {alpha = 1, lightOpacityR = 3}})"},
        {"more entries than the filter walks",
         "local t = {} for i = 1, 200 do t[i] = i end t.alpha = 1 t.beta = 2 t.lightOpacityR = 3 return t"},
        {"number keys beside text keys", "return {[1] = 9, [2.5] = 8, alpha = 1, beta = 2, lightOpacityR = 3}"},
    };
    // The last four are in none of the tables. "1" is a text key, so it must miss even where the
    // table has an entry under the number 1.
    const char* const keys[] = {"alpha", "beta", "lightOpacityR", "lightOpacityG", "gamma", "1", ""};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const Walk walk : {Walk::NoteKeys, Walk::HoldValues})
        {
            SCOPED_TRACE(walk == Walk::HoldValues ? "values held" : "keys noted");
            lua_State* L = luaL_newstate();
            luaL_openlibs(L);
            ASSERT_EQ(luaL_dostring(L, c.chunk), LUA_OK) << lua_tostring(L, -1);
            // An absolute index: with values held above the table, -1 would no longer name it.
            const int top = lua_gettop(L);
            {
                // The inner block ends the reader's life before the stack top is compared with the
                // one from before it was made.
                const QUADRON::ConfigTableReader table(L, -1, walk);
                const int heldTop = lua_gettop(L);
                for (const char* key : keys)
                {
                    SCOPED_TRACE(key);
                    lua_getfield(L, top, key);
                    const bool present = !lua_isnil(L, -1);
                    // A missing key gives 0 here, so the expectation below uses this number only
                    // when the key is present.
                    const lua_Integer expected = lua_tointegerx(L, -1, nullptr);
                    lua_pop(L, 1);
                    // No table holds -1, so finding it afterwards shows that a failed read left
                    // the output alone.
                    std::int32_t value = -1;
                    EXPECT_EQ(table.read(key, value), present);
                    EXPECT_EQ(value, present ? expected : -1);
                    EXPECT_EQ(lua_gettop(L), heldTop);
                }
            }
            // A reader that held values gives their slots back when it goes.
            EXPECT_EQ(lua_gettop(L), top);
            lua_close(L);
        }
    }
}

// The values a reader holds read as the same values looked up behind an __index, which the
// reader reads key by key: every type, as every kind of read, a number read as text first and
// as a number after.
TEST(ConfigTableReader, KeptValuesReadAsLookedUpOnes)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dostring(L, "local t = {yes = true, no = false, int = 7, negative = -3, whole = 3.0, half = 2.5,\n"
                               "           nan = 0/0, huge = 1e300, big = math.maxinteger, zero = 0, text = '12',\n"
                               "           hex = '0x10', word = 'abc', sub = {1}, fn = print,\n"
                               "           wide = 12345678901234.25}\n"
                               "return t, setmetatable({}, {__index = t})"),
              LUA_OK)
        << lua_tostring(L, -1);
    {
        // The table at index 2 is empty and answers through its metatable, so this reader has no
        // entries of its own to hold.
        const QUADRON::ConfigTableReader looked(L, 2);
        const QUADRON::ConfigTableReader kept(L, 1, Walk::HoldValues);
        const int heldTop = lua_gettop(L);
        // Two returned tables, plus two slots for each of the 16 fields: 2 + 2 * 16 = 34.
        EXPECT_EQ(heldTop, 2 + 2 * 16);
        const char* const keys[] = {"yes", "no", "int", "negative", "whole", "half", "nan", "huge",
                                    "big", "zero", "text", "hex", "word", "sub", "fn", "wide", "missing"};
        for (const char* key : keys)
        {
            SCOPED_TRACE(key);
            bool keptFlag = false, lookedFlag = false;
            EXPECT_EQ(kept.read(key, keptFlag), looked.read(key, lookedFlag));
            EXPECT_EQ(keptFlag, lookedFlag);
            float keptFloat = -1.0f, lookedFloat = -1.0f;
            EXPECT_EQ(kept.read(key, keptFloat), looked.read(key, lookedFloat));
            // NaN differs from itself, so that field can't be compared for equality; the other
            // branch checks that the held read is NaN too.
            if (lookedFloat == lookedFloat)
                EXPECT_EQ(keptFloat, lookedFloat);
            else
                EXPECT_NE(keptFloat, keptFloat);
            std::int32_t keptInteger = -1, lookedInteger = -1;
            EXPECT_EQ(kept.read(key, keptInteger), looked.read(key, lookedInteger));
            EXPECT_EQ(keptInteger, lookedInteger);
            ZEPH::String keptText = "unread", lookedText = "unread";
            EXPECT_EQ(kept.read(key, keptText), looked.read(key, lookedText));
            EXPECT_EQ(keptText, lookedText);
            // lua_tolstring turns a number into a string in its own stack slot. Reading the
            // integer again after the text shows that the held value survived that.
            EXPECT_EQ(kept.read(key, keptInteger), looked.read(key, lookedInteger));
            EXPECT_EQ(keptInteger, lookedInteger);
            const bool keptTable = kept.pushSubtable(key);
            const bool lookedTable = looked.pushSubtable(key);
            EXPECT_EQ(keptTable, lookedTable);
            EXPECT_EQ(lua_gettop(L), heldTop + int(keptTable) + int(lookedTable));
            // Drops the subtables just pushed, so that the next key's count starts from heldTop
            // again.
            lua_settop(L, heldTop);
        }
    }
    // The held slots are given back when the reader goes.
    EXPECT_EQ(lua_gettop(L), 2);
    lua_close(L);
}

// Run under lua_pcall with the table as its argument. The message is pushed above the held values
// because lua_error raises whatever is on top of the stack.
int readAndRaise(lua_State* L)
{
    const QUADRON::ConfigTableReader table(L, 1, Walk::HoldValues);
    std::int32_t value = 0;
    table.read("alpha", value);
    lua_pushfstring(L, "raised after reading %d", int(value));
    return lua_error(L);
}

// A Lua error raised while a reader holds values reaches the protected call with its message.
TEST(ConfigTableReader, AnErrorRaisedWhileValuesAreHeldKeepsItsMessage)
{
    lua_State* L = luaL_newstate();
    // Pushed before the chunk runs, so that the table it returns lands above the function as its
    // one argument.
    lua_pushcfunction(L, &readAndRaise);
    ASSERT_EQ(luaL_dostring(L, "return {alpha = 5, beta = 6}"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 1, 0, 0), LUA_ERRRUN);
    ASSERT_EQ(lua_type(L, -1), LUA_TSTRING);
    EXPECT_STREQ(lua_tostring(L, -1), "raised after reading 5");
    lua_close(L);
}

// The value is the number 4: the reader must report no table, rule out the key and leave the
// output at -1 instead of raising an error.
TEST(ConfigTableReader, AValueThatIsNoTableHoldsNothing)
{
    lua_State* L = luaL_newstate();
    lua_pushinteger(L, 4);
    const QUADRON::ConfigTableReader table(L, -1);
    std::int32_t value = -1;
    EXPECT_FALSE(table.isTable());
    EXPECT_FALSE(table.mayHold("alpha"));
    EXPECT_FALSE(table.read("alpha", value));
    EXPECT_EQ(value, -1);
    lua_close(L);
}
}
