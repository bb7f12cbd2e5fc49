/*
 * Checks how camera parameters are read from Lua tables into values that already hold defaults. A
 * reader overwrites what the table supplies and leaves the rest, so the tests start from unusual
 * negative values to tell a kept default from a written zero.
 */
#include "client/cinemachine/ParamReaders.h"

#include "tests/client/cinemachine/CinemachineTestSupport.h"

namespace
{
using CinemachineTest::ScriptTables;
}

TEST(ParamReaders, AThreeVectorTakesElementsElseNamesElseKeepsTheComponent)
{
    struct Case
    {
        const char* table;
        ZEPH::Vector3 expected;
    };
    // The choice is made for each component: in {5, y = 6} x comes from element 1 and y from its
    // name, while in {1, 2, 3, x = 9} the element wins over the name.
    const Case cases[] = {
        {"{v = {1, 2}}", {1.0f, 2.0f, -3.0f}},
        {"{v = {x = 1, z = 3}}", {1.0f, -2.0f, 3.0f}},
        {"{v = {5, y = 6}}", {5.0f, 6.0f, -3.0f}},
        {"{v = {1, 2, 3, x = 9}}", {1.0f, 2.0f, 3.0f}},
        {"{v = 7}", {-1.0f, -2.0f, -3.0f}},      // not a table: ignored
        {"{v = {'a', 2}}", {0.0f, 2.0f, -3.0f}},  // a string where a number is expected reads 0
        {"{}", {-1.0f, -2.0f, -3.0f}},
    };
    ScriptTables scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        ZEPH::Vector3 out{-1.0f, -2.0f, -3.0f};
        Cinemachine::readVector3(scripts.table(c.table), "v", out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ParamReaders, ATwoVectorReadsOnlyElementsOneAndTwo)
{
    struct Case
    {
        const char* table;
        float expected[2];
    };
    const Case cases[] = {
        {"{v = {1, 2}}", {1.0f, 2.0f}},
        {"{v = {x = 1, y = 2}}", {-1.0f, -2.0f}},
        {"{v = {[2] = 4}}", {-1.0f, 4.0f}},
    };
    ScriptTables scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        float out[2] = {-1.0f, -2.0f};
        Cinemachine::readVector2(scripts.table(c.table), "v", out);
        EXPECT_EQ(out[0], c.expected[0]);
        EXPECT_EQ(out[1], c.expected[1]);
    }
}

TEST(ParamReaders, NumbersAndFlagsAnswerWhetherTheKeyWasSet)
{
    struct Case
    {
        const char* table;
        bool present;
        float number;
        bool flag;
    };
    // A key counts as set even when its value is false or of an unsuitable type. The number 0
    // reads as a false flag, unlike in Lua itself, where 0 is true.
    const Case cases[] = {
        {"{k = 0}", true, 0.0f, false},
        {"{k = false}", true, 0.0f, false},
        {"{k = 2}", true, 2.0f, true},
        {"{k = true}", true, 0.0f, true},
        {"{k = 'text'}", true, 0.0f, false},
        {"{}", false, -5.0f, true},  // unchanged
    };
    ScriptTables scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        const LUA_REGISTER::LuaFunctionRef table = scripts.table(c.table);
        float number = -5.0f;
        // Starts true, so a false result must have been written.
        bool flag = true;
        EXPECT_EQ(table.getNumberField("k", number), c.present);
        EXPECT_EQ(table.getFlagField("k", flag), c.present);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(flag, c.flag);
        // The readers must take off the Lua stack whatever they push, or it would grow with each
        // call.
        EXPECT_EQ(lua_gettop(scripts.L), 0);
    }
    float element = -5.0f;
    EXPECT_TRUE(scripts.table("{7}").getNumberAt(1, element));
    EXPECT_EQ(element, 7.0f);
    EXPECT_FALSE(scripts.table("{7}").getNumberAt(2, element));
    // A field lookup on a plain number fails without an error and leaves the output at 7.
    EXPECT_FALSE(scripts.table("3").getNumberField("k", element));
    EXPECT_EQ(element, 7.0f);
}
