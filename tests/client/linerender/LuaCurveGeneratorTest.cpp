#include "tests/client/linerender/LineRendererTestSupport.h"

#include "client/linerender/bindings/LuaCurveGenerator.h"

#include <lua.hpp>

#include <cfloat>
#include <string>

namespace QUADRON
{
namespace
{
// The curve over the value the chunk returns.
LuaCurveGenerator curveOf(lua_State* L, const std::string& chunk)
{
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
}
