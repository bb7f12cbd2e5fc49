/*
 * Evaluates 32-bit and 64-bit bitwise calls in Lua and compares their results as text, row by row,
 * at the edges of operand width, shift count and sign.
 */
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

namespace
{
using BitwiseScriptClasses = EngineLogicScriptFixture;

TEST_F(BitwiseScriptClasses, OperandsAreCutToTheirWidthAndResultsReadAsSignedPatterns)
{
    // The two right shifts differ. The 32-bit one copies the sign bit, so -8 by 1 gives -4. The
    // 64-bit one shifts in a zero: -8 is the pattern 2^64 - 8, and half of that is 2^63 - 4, or
    // 9223372036854775804.
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"Bitwise32.Not(0)", "-1"},
        {"Bitwise64.Not(0)", "-1"},
        {"Bitwise32.Sr(-8, 1)", "-4"},
        {"Bitwise64.Sr(-8, 1)", "9223372036854775804"},
        {"Bitwise32.Sl(1, 33)", "2"},
        {"Bitwise32.Sl(1, 31)", "-2147483648"},
        {"Bitwise32.And(4294967295, 255)", "255"},
        {"Bitwise32.Or(2147483648, 0)", "-2147483648"},
        // Counts are taken modulo the width, from the count's low 32 bits.
        {"Bitwise32.Sr(-8, 32)", "-8"},
        {"Bitwise32.Sl(1, 4294967297)", "2"},
        {"Bitwise64.Sl(1, 63)", "-9223372036854775808"},
        {"Bitwise64.Sl(1, 64)", "1"},
        {"Bitwise64.Sr(-1, 65)", "9223372036854775807"},
        // 32-bit operands lose their high bits, 64-bit ones keep them.
        {"Bitwise32.Xor(4294967296 + 5, 3)", "6"},
        {"Bitwise64.Xor(4294967296 + 5, 3)", "4294967302"},
        {"Bitwise64.And(-1, 4294967296)", "4294967296"},
        {"Bitwise64.Or(-9223372036854775807 - 1, 1)", "-9223372036854775807"},
        // Anything that is no integer is 0.
        {"Bitwise32.Or(3.5, 'x')", "0"},
    };
    for (const auto& c : cases)
    {
        // Names the failing row, since all rows share one check.
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}
}
