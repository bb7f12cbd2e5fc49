/*
 * Checks curves whose points and version come from Lua values, including values that raise errors
 * or have the wrong type. curveOf evaluates a Lua expression and wraps its result, and the tests
 * then call the curve directly. The second test sets a memory limit on the Lua state and follows
 * how the native bytes charged to it rise with curves that are kept and fall when they are
 * destroyed.
 */
#include "tests/client/linerender/LineRendererTestSupport.h"

#include "client/linerender/LineObject.h"
#include "client/linerender/bindings/LuaCurveGenerator.h"
#include "engine/script/ScriptBounds.h"

#include <lua.hpp>

#include <cfloat>
#include <cstddef>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// The curve over the value the chunk returns.
LuaCurveGenerator curveOf(lua_State* L, const std::string& chunk)
{
    // The chunk gets "return " in front, so it has to be a single Lua expression. The curve is
    // built while the value is on top of the stack, and the stack is cut back before the curve is
    // used, so the curve cannot rely on that slot.
    const int base = lua_gettop(L);
    EXPECT_EQ(luaL_dostring(L, ("return " + chunk).c_str()), LUA_OK) << lua_tostring(L, -1);
    LuaCurveGenerator curve{LUA_REGISTER::TableVisitor(L, -1)};
    lua_settop(L, base);
    return curve;
}

void expectPoint(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}
}

TEST_F(LineRendererTest, AScriptCurveAnswersItsVersionAndPointsThroughProtectedCalls)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    lua_State* L = m_pWorld->getLuaState();
    const int base = lua_gettop(L);

    // The first entry, 1, is no table and becomes a point of FLT_MAX on each axis, so it keeps its
    // place in the list. The second has just x, and its missing y and z become 0. The assert in
    // the script checks that the argument 10 arrives.
    LuaCurveGenerator curve = curveOf(L, "{ getVersion = function(self) return 7 end,"
                                         "  getPoints = function(self, n) assert(n == 10); return {1, {x = 2}} end }");
    EXPECT_EQ(curve.getVersion(), 7);
    const std::vector<ZEPH::Vector3> points = curve.getPoints(10);
    ASSERT_EQ(points.size(), 2u);
    expectPoint(points[0], {FLT_MAX, FLT_MAX, FLT_MAX});
    expectPoint(points[1], {2, 0, 0});

    struct Case
    {
        const char* chunk;
        std::int64_t version;
        std::size_t points;
    };
    // A version of -1 stands for a call that failed or had no function to call, while 2.5, a
    // result that is no integer, gives 0. The last row claims a length of 1e9 and gets
    // MaxReadPoints points, so the claimed length does not decide how much is read.
    const Case cases[] = {
        {"{ getVersion = function() error('version broke') end, getPoints = function() error('points broke') end }", -1, 0},
        {"{ getVersion = function() return 2.5 end, getPoints = function() return 'no table' end }", 0, 0},
        {"{ getVersion = 3 }", -1, 0},
        {"setmetatable({}, { __index = function() error('index broke') end })", -1, 0},
        {"nil", -1, 0},
        {"42", -1, 0},
        {"{ getPoints = function() return setmetatable({}, { __len = function() return 1e9 end }) end }", -1,
         LuaCurveGenerator::MaxReadPoints},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.chunk);
        LuaCurveGenerator other = curveOf(L, c.chunk);
        EXPECT_EQ(other.getVersion(), c.version);
        EXPECT_EQ(other.getPoints(10).size(), c.points);
        EXPECT_EQ(lua_gettop(L), base) << "the stack is left as it was";
    }
}

// The line a script's curve gives is charged to the curve's state while the curve lasts: curves of
// long lines kept past the state's limit leave its calls no room, so the next curve's points are
// refused, and dropped curves give the room back.
TEST_F(LineRendererTest, TheLinesOfScriptCurvesAreChargedToTheirState)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    lua_State* L = m_pWorld->getLuaState();
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    constexpr std::size_t Points = 5000;
    ASSERT_EQ(luaL_dostring(L, "long = { getPoints = function() local t = {} "
                               "for i = 1, 5000 do t[i] = {x = i} end return t end }"),
              LUA_OK);
    // A full collection first keeps garbage out of the measured use; the limit then leaves 4 MiB
    // of room above it.
    lua_gc(L, LUA_GCCOLLECT, 0);
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    bounds.setMemoryLimit(bounds.bytesInUse() + chargedBefore + (std::size_t(4) << 20));
    std::vector<LuaCurveGenerator> kept;
    // Room for all 64 curves up front keeps push_back from relocating curves that already hold a
    // charge.
    kept.reserve(64);
    while (kept.size() < 64)
    {
        kept.push_back(curveOf(L, "long"));
        if (kept.back().getPoints(10).empty())
            break;
    }
    EXPECT_LT(kept.size(), 64u);
    // The last curve kept is the one that was refused, so just the ones before it must be charged
    // for 5000 points each.
    EXPECT_GE(bounds.nativeBytesInUse() - chargedBefore, (kept.size() - 1) * LineObject::heldBytes(Points));
    kept.clear();
    EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    // Each curve is a temporary that ends with its statement, so its charge is gone before the
    // next one asks. A charge left behind would add up over the 64 rounds and end in an empty
    // result.
    for (int i = 0; i < 64; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(curveOf(L, "long").getPoints(10).size(), Points);
    }
    bounds.setMemoryLimit(0);
}
}
