#include "engine/script/ContainerTables.h"
#include "engine/script/LuaValue.h"
#include "engine/script/ScriptFloat.h"
#include "engine/script/VectorTables.h"

#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace LUA_REGISTER;
using ScriptTest::EngineTest;

// Pushes a table of a few entries, 1 to 4 in its array part and 5 * 2^k in its hash part, whose
// raw border is its last key: the first of them at or above atLeast. Returns the border.
lua_Integer pushSparseList(lua_State* L, lua_Integer atLeast)
{
    lua_createtable(L, 4, 40);
    lua_Integer key = 1;
    for (; key <= 4; ++key)
    {
        lua_pushboolean(L, 1);
        lua_rawseti(L, -2, key);
    }
    for (key = 5;; key *= 2)
    {
        lua_pushboolean(L, 1);
        lua_rawseti(L, -2, key);
        if (key >= atLeast)
            break;
    }
    EXPECT_EQ(static_cast<lua_Integer>(lua_rawlen(L, -1)), key);
    return key;
}

class TableConversionTest : public EngineTest
{
protected:
    // Pushes the value of the script expression.
    void push(const char* expression)
    {
        const std::string chunk = std::string("return ") + expression;
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    }
};

TEST_F(TableConversionTest, Vector3ReaderCases)
{
    const float I = InvalidComponent;
    struct Case
    {
        const char* value;
        ZEPH::Vector3 expected;
    };
    const Case cases[] = {
        {"nil", {I, I, I}},
        {"3", {I, I, I}},
        {"'x'", {I, I, I}},
        {"{}", {0, 0, 0}},
        {"{x = 1.5, y = -2, z = 4}", {1.5f, -2, 4}},
        {"{x = '2', y = true, z = 'no'}", {2, 0, 0}},
        {"setmetatable({}, {__index = function(_, k) return k == 'y' and 7 or nil end})", {0, 7, 0}},
        // Beyond the float range: the infinity of the sign, not the invalid component.
        {"{x = 1e300, y = -1e300, z = math.huge}", {INFINITY, -INFINITY, INFINITY}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        push(c.value);
        const int top = lua_gettop(L);
        const ZEPH::Vector3 read = readVector3(L, -1);
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(read, c.expected);
        lua_settop(L, 0);
    }
}

TEST_F(TableConversionTest, OtherVectorReadersAndTheQuaternionDefault)
{
    const float I = InvalidComponent;
    push("{}");
    const ZEPH::Quaternion identity = readQuaternion(L, -1);
    EXPECT_EQ(identity.w, 1.0f);
    EXPECT_EQ(identity.x, 0.0f);
    push("{w = 0.5, x = 1, y = 2, z = 3}");
    const ZEPH::Quaternion q = readQuaternion(L, -1);
    EXPECT_EQ(q.w, 0.5f);
    EXPECT_EQ(q.z, 3.0f);
    push("false");
    EXPECT_EQ(readQuaternion(L, -1).w, I);
    EXPECT_EQ(readVector2(L, -1), ZEPH::Vector2(I, I));
    EXPECT_EQ(readVector4(L, -1), ZEPH::Vector4(I, I, I, I));
    push("{x = 1, y = 2, z = 3, w = 4}");
    EXPECT_EQ(readVector4(L, -1), ZEPH::Vector4(1, 2, 3, 4));
    EXPECT_EQ(readVector2(L, -1), ZEPH::Vector2(1, 2));
}

TEST_F(TableConversionTest, InvalidVectorsArePushedAsNil)
{
    const float I = InvalidComponent;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const ZEPH::Vector3& v : {ZEPH::Vector3(I, I, I), ZEPH::Vector3(1, I, 0), ZEPH::Vector3(0, 0, nan)})
    {
        pushVector3Table(L, v);
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_pop(L, 1);
    }
    pushVector2Table(L, {I, 0});
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // A script value read as a vector and pushed back comes out as it went in.
    push("nil");
    pushVector3Table(L, readVector3(L, -1));
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(TableConversionTest, VectorTablesCarryTheirGlobalMetatable)
{
    pushVector3Table(L, {1, 2, 3});
    lua_setglobal(L, "withoutClass");
    EXPECT_EQ(eval("getmetatable(withoutClass)"), "nil");

    ASSERT_EQ(run("Vector3 = {__name = 'Vector3'}\nVector2 = {__name = 'Vector2'}"), "");
    pushVector3Table(L, {1, 2, 3});
    lua_setglobal(L, "v3");
    pushVector2Table(L, {5, 6});
    lua_setglobal(L, "v2");
    EXPECT_EQ(eval("getmetatable(v3).__name .. v3.x .. v3.y .. v3.z"), "Vector31.02.03.0");
    EXPECT_EQ(eval("getmetatable(v2).__name .. v2.x .. v2.y"), "Vector25.06.0");
}

TEST_F(TableConversionTest, StringListsTakeExactBytesAndEmptyForOtherValues)
{
    push("{'a', 2, {}, 'with\\0zero', true}");
    const std::vector<ZEPH::String> expected{"a", "2", "", ZEPH::String("with\0zero", 9), ""};
    EXPECT_EQ(readStringVector(L, -1), expected);
    const EngineStringList engineList = readStringArray(L, -1);
    EXPECT_EQ(std::vector<ZEPH::String>(engineList.begin(), engineList.end()), expected);

    push("{{'a', 'b'}, {}, {'c'}}");
    EXPECT_EQ(readStringVectorArray(L, -1),
              (std::vector<std::vector<ZEPH::String>>{{"a", "b"}, {}, {"c"}}));

    // A number has no length: Lua's own error.
    lua_pushcfunction(L, [](lua_State* state) {
        readStringVector(state, 1);
        return 0;
    });
    lua_pushinteger(L, 3);
    EXPECT_NE(lua_pcall(L, 1, 0, 0), LUA_OK);
    EXPECT_THAT(lua_tostring(L, -1), ::testing::HasSubstr("attempt to get length"));
    lua_settop(L, 0);
}

TEST_F(TableConversionTest, SmallArrayReaders)
{
    push("{1, 2.5, 'x', 4.0, '5'}");
    std::vector<std::int32_t> integers;
    readIntVector(integers, L, -1);
    EXPECT_EQ(integers, (std::vector<std::int32_t>{1, 0, 0, 4, 5}));

    float number = -1;
    EXPECT_TRUE(getTableNumber(L, -1, 2, number));
    EXPECT_EQ(number, 2.5f);
    EXPECT_FALSE(getTableNumber(L, -1, 9, number));
    EXPECT_EQ(number, 2.5f);

    push("{{0.5}, nil, {1, 2}}");
    std::pair<float, float> pair{-1, -1};
    const int top = lua_gettop(L);
    EXPECT_TRUE(readPair(L, -1, 1, pair));
    EXPECT_EQ(pair, (std::pair<float, float>{0.5f, 0.0f}));
    EXPECT_FALSE(readPair(L, -1, 2, pair));
    EXPECT_TRUE(readPair(L, -1, 3, pair));
    EXPECT_EQ(pair, (std::pair<float, float>{1, 2}));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(TableConversionTest, ContainerPushes)
{
    pushString(L, ZEPH::String("a\0b", 3));
    EXPECT_EQ(lua_rawlen(L, -1), 3u);
    lua_pop(L, 1);

    pushStringArray(L, std::vector<ZEPH::String>{"x", "y"});
    lua_setglobal(L, "list");
    pushStringArrays(L, {{"p"}, {"q", "r"}});
    lua_setglobal(L, "lists");
    pushStringMap(L, {{"k", "v"}});
    lua_setglobal(L, "map");
    pushIntMap(L, {{"one", 1}, {"two", 2}});
    lua_setglobal(L, "ints");
    EXPECT_EQ(eval("#list .. list[1] .. list[2]"), "2xy");
    EXPECT_EQ(eval("lists[1][1] .. lists[2][2]"), "pr");
    EXPECT_EQ(eval("map.k"), "v");
    EXPECT_EQ(eval("math.type(ints.two) .. ints.one + ints.two"), "integer3");
}

// Narrowing a number beyond the float range is undefined: in a constant expression it would not
// compile, so these hold for every build.
static_assert(toFloat(1e300) == INFINITY && toFloat(-1e300) == -INFINITY);
static_assert(toFloat(3.4028234663852886e38) == std::numeric_limits<float>::max() && toFloat(0.5) == 0.5f);
// Past the largest float by less than half a step it rounds down to it, by half a step or more up.
static_assert(toFloat(3.4028235e38) == std::numeric_limits<float>::max());
static_assert(toFloat(3.4028235677973366e38) == INFINITY && toFloat(-3.4028235e38) == -std::numeric_limits<float>::max());
static_assert(toFloat(-std::numeric_limits<double>::infinity()) == -INFINITY);

TEST_F(TableConversionTest, FloatsBeyondTheRangeBecomeInfinitiesInEveryReader)
{
    push("{1e300, -1e300, {-1e300, 2}}");
    const std::array<float, 4> four = readFloat4Array(L, -1);
    EXPECT_EQ(four[0], INFINITY);
    EXPECT_EQ(four[1], -INFINITY);
    const ZEPH::Color colour = readColor(L, -1);
    EXPECT_EQ(colour.g, -INFINITY);
    std::pair<float, float> pair;
    ASSERT_TRUE(readPair(L, -1, 3, pair));
    EXPECT_EQ(pair, (std::pair<float, float>{-INFINITY, 2}));
    push("1e300");
    EXPECT_EQ(LuaValue<float>::read(L, -1), INFINITY);
    EXPECT_EQ(LuaValue<double>::read(L, -1), 1e300);
}

// A list of vectors given to native code refuses an element that has no vector to give.
TEST_F(TableConversionTest, AVectorListArgumentRefusesAnElementThatIsNoTable)
{
    lua_pushcfunction(L, [](lua_State* state) {
        lua_pushinteger(state, static_cast<lua_Integer>(LuaValue<std::vector<ZEPH::Vector3>>::read(state, 1).size()));
        return 1;
    });
    lua_setglobal(L, "countVectors");
    EXPECT_EQ(eval("countVectors({{x = 1}, {}})"), "2");
    EXPECT_THAT(run("countVectors({{x = 1}, 5})"),
                ::testing::HasSubstr("bad argument #1 to 'countVectors' (element 2 is a number, not a vector)"));
}

// A list read into native memory stops at MaxArrayLength before anything is sized or looped
// over: a "__len" may claim any length, and a table of a few entries at doubling keys has a raw
// border far beyond its entries.
TEST_F(TableConversionTest, ListReadersRefuseALengthBeyondAnyScriptsList)
{
    const lua_CFunction readers[] = {
        [](lua_State* state) { return (readNumberVector<double>(state, 1), 0); },
        [](lua_State* state) { return (readStringVector(state, 1), 0); },
        [](lua_State* state) { return (readStringVectorArray(state, 1), 0); },
        [](lua_State* state) {
            std::vector<std::int32_t> integers;
            return (readIntVector(integers, state, 1), 0);
        },
        [](lua_State* state) { return (LuaValue<std::vector<ZEPH::Vector3>>::read(state, 1), 0); },
    };
    const std::string claimed =
        "claimed = setmetatable({}, {__len = function() return " + std::to_string(MaxArrayLength + 1) + " end})";
    ASSERT_EQ(run(claimed.c_str()), "");
    for (const lua_CFunction reader : readers)
    {
        lua_pushcfunction(L, reader);
        lua_getglobal(L, "claimed");
        EXPECT_NE(lua_pcall(L, 1, 0, 0), LUA_OK);
        EXPECT_THAT(lua_tostring(L, -1), ::testing::HasSubstr("elements is refused, more than 16777216"));
        lua_settop(L, 0);
    }

    const lua_Integer border = pushSparseList(L, MaxArrayLength + 1);
    lua_pushcfunction(L, [](lua_State* state) { return (readRawArrayLength(state, 1, "sparse"), 0); });
    lua_insert(L, -2);
    EXPECT_NE(lua_pcall(L, 1, 0, 0), LUA_OK);
    EXPECT_THAT(lua_tostring(L, -1),
                ::testing::HasSubstr("sparse: an array of " + std::to_string(border) + " elements is refused"));
    lua_settop(L, 0);

    // Lists of lists count their elements together: each may be the same list.
    pushSparseList(L, MaxArrayLength / 2 + 1);
    lua_setglobal(L, "half");
    lua_pushcfunction(L, [](lua_State* state) { return (readStringVectorArray(state, 1), 0); });
    ASSERT_EQ(luaL_dostring(L, "return {half, half}"), LUA_OK);
    EXPECT_NE(lua_pcall(L, 1, 0, 0), LUA_OK);
    EXPECT_THAT(lua_tostring(L, -1), ::testing::HasSubstr("a list of string lists: an array of"));
    lua_settop(L, 0);
}
}
