/*
 * Checks boxed 64-bit integers in scripts: their text, equality, ordering and the error for a
 * wrong operand. Each value is a userdata block of raw bits, and the metatable that box attaches
 * decides whether they read as signed or unsigned.
 */
#include "engine/script/Int64Types.h"

#include "ScriptTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
class Int64TypesTest : public ScriptTest::EngineTest
{
protected:
    void box(const char* global, const char* metatable, std::uint64_t bits)
    {
        // The global named by metatable must already hold a table. Setting the metatable and then
        // the global pops both values, leaving the stack balanced.
        std::memcpy(lua_newuserdata(L, sizeof(bits)), &bits, sizeof(bits));
        lua_getglobal(L, metatable);
        lua_setmetatable(L, -2);
        lua_setglobal(L, global);
    }
};

TEST_F(Int64TypesTest, TextEqualityAndOrderBySignedness)
{
    const std::uint64_t minusOne = ~0ull;
    box("s1", "__s64", minusOne);
    box("s2", "__s64", 5);
    // A separate block with the same bits as s2, so equality must compare values, not identity.
    box("s3", "__s64", 5);
    box("u1", "__u64", minusOne);
    box("u2", "__u64", 5);
    struct Case
    {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"tostring(s1)", "-1"},
        {"tostring(u1)", "18446744073709551615"},
        {"s2 == s3", "true"},
        {"s1 == s2", "false"},
        {"s1 < s2", "true"},
        {"u1 < u2", "false"},
        {"s2 <= s3", "true"},
        {"u2 <= u1", "true"},
        {"getmetatable(s1).__name .. getmetatable(u1).__name", "__s64__u64"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(Int64TypesTest, OperandThatIsNoBlockRaises)
{
    box("s", "__s64", 1);
    // Lua calls the metamethod when just one operand has it, so the plain 3 reaches its operand
    // check.
    EXPECT_THAT(run("return s < 3"), ::testing::HasSubstr("boxed 64-bit integer expected"));
    EXPECT_THAT(run("return __s64.__tostring(nil)"), ::testing::HasSubstr("boxed 64-bit integer expected"));
}
}
