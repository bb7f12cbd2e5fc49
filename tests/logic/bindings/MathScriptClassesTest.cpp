/*
 * Checks the maths classes as scripts see them, by running Lua expressions in the fixture's state
 * and comparing the results as text. Quaternion and vector results go through near, which does the
 * tolerance check inside Lua and hands back "true" or "false". The last test goes the other way:
 * it pushes a native vector as a global and lets the script change it.
 */
#include "engine/math/Vector3.h"
#include "engine/script/ProxyPush.h"
#include "tests/logic/bindings/EngineLogicScriptFixture.h"

#include <cstdio>
#include <string>

namespace
{
class MathScriptClasses : public EngineLogicScriptFixture
{
protected:
    // Whether each listed field of the expression's table is within 1e-6 of its value.
    std::string near(const std::string& expression, const std::string& fieldsAndValues)
    {
        // The loop runs over the expected fields, so a field left out of the list goes unchecked.
        // A listed field that the result lacks makes the subtraction raise, which also fails the
        // comparison with "true".
        return run("local t = " + expression + " local ok = true for k, v in pairs({" + fieldsAndValues +
                   "}) do ok = ok and math.abs(t[k] - v) < 1e-6 end return tostring(ok)");
    }
};

TEST_F(MathScriptClasses, EulerAnglesComposeYawPitchRollWithTheScriptsDegreeFactor)
{
    // Values from the formulas in double precision (Python's math module).
    EXPECT_EQ(near("NQuaternion.FromEulerAngle(0, 90, 0)", "w = 0.7071068, x = 0, y = 0.7071068, z = 0"), "true");
    // The arguments are pitch, yaw and roll in degrees, and the half angles are 15, 22.5 and 30.
    // So w = cos 15 * cos 22.5 * cos 30 + sin 15 * sin 22.5 * sin 30 = 0.7728 + 0.0495 = 0.8224.
    EXPECT_EQ(near("NQuaternion.FromEulerAngle(30, 45, 60)",
                   "w = 0.822363211366422, x = 0.39190377439063356, y = 0.2005621242551199, z = 0.3604233823210625"),
              "true");
}

// For the unnormalised case, v + 2 * q x (q x v) gives 1 - 8 = -7 in x; a normalised quaternion
// would give -1.
TEST_F(MathScriptClasses, MultiplyVec3RotatesByTheQuaternionAsGiven)
{
    EXPECT_EQ(near("NQuaternion.multiplyVec3({w = 1, x = 0, y = 0, z = 0}, {x = 1.5, y = -2, z = 3})",
                   "x = 1.5, y = -2, z = 3"),
              "true");
    EXPECT_EQ(near("NQuaternion.multiplyVec3(NQuaternion.FromEulerAngle(0, 90, 0), {x = 1, y = 0, z = 0})",
                   "x = 0, y = 0, z = -1"),
              "true");
    // Not normalised first: twice the unit half turn about y takes (1, 0, 0) to (-7, 0, 0).
    EXPECT_EQ(near("NQuaternion.multiplyVec3({w = 0, x = 0, y = 2, z = 0}, {x = 1, y = 0, z = 0})",
                   "x = -7, y = 0, z = 0"),
              "true");
}

TEST_F(MathScriptClasses, FromVec3ToVec3GivesTheShortestArc)
{
    EXPECT_EQ(near("NQuaternion.FromVec3ToVec3({x = 1, y = 0, z = 0}, {x = 3, y = 0, z = 0})", "w = 1, x = 0, y = 0, z = 0"),
              "true");
    // The quarter turn from x to -z has a half angle of 45 degrees, hence 0.7071 twice. The
    // target's length of 2 has no influence.
    EXPECT_EQ(near("NQuaternion.FromVec3ToVec3({x = 1, y = 0, z = 0}, {x = 0, y = 0, z = -2})",
                   "w = 0.70710678, x = 0, y = 0.70710678, z = 0"),
              "true");
    // Opposite directions: a half turn about an axis across the first.
    run("q = NQuaternion.FromVec3ToVec3({x = 0, y = 2, z = 0}, {x = 0, y = -1, z = 0})");
    // The axis may be any unit vector in the xz plane, so x and z are checked by their squared
    // length alone.
    EXPECT_EQ(near("q", "w = 0, y = 0"), "true");
    EXPECT_EQ(eval("math.abs(q.x * q.x + q.z * q.z - 1) < 1e-6"), "true");
    EXPECT_EQ(near("NQuaternion.multiplyVec3(q, {x = 0, y = 1, z = 0})", "x = 0, y = -1, z = 0"), "true");
}

TEST_F(MathScriptClasses, CreateGivesTheValuesTable)
{
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"NVector3.Create(1, 2, 3.4028235e38)", "nil"},
        {"NVector2.Create(3.4028235e38, 0)", "nil"},
        {"NVector3.Create(1, 2, 3).z", "3.0"},
        {"NVector2.Create(1, 2).y", "2.0"},
        {"getmetatable(NVector4.Create(1, 2, 3, 4))", "nil"},
        {"NVector4.Create(1, 2, 3, 4).w", "4.0"},
        {"NQuaternion.Create(1, 2, 3, 4).w .. NQuaternion.Create(1, 2, 3, 4).z", "1.04.0"},
        {"type(Matrix4)", "table"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }
}

TEST_F(MathScriptClasses, ObjectsOfTheValueClassesReadAndWriteTheirComponents)
{
    LUA_REGISTER::pushValProxy(L, ZEPH::Vector3(1, 2, 3));
    lua_setglobal(L, "v");
    EXPECT_EQ(eval("getmetatable(v) == NVector3"), "true");
    run("v.y = 7");
    EXPECT_EQ(eval("v.x + v.y + v.z"), "11.0");
}
}
