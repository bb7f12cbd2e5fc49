/*
 * Runs short Lua scripts against the debug drawing and the line renderer, then reads back the
 * vertices they left on the C++ side. SetUp installs fresh singletons and a hook that supplies the
 * current map, then opens the script classes on the fixture's Lua state. The tests share that
 * state, and a flag decides whether the hook finds a map. Script errors come back from runLua as
 * text, so an empty string means the script ran through.
 */
#include "client/blockrender/GlobalRenderers.h"
#include "client/debug/DebugDraw.h"
#include "client/debug/bindings/DebugDrawScriptClass.h"
#include "client/debug/bindings/GeometryRendererScriptClasses.h"
#include "tests/logic/physics/PhysicsTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
using TestSupport::runLua;

// Flattens the vertices to x, y, z triples, so comparisons look at positions and at nothing else a
// vertex holds.
std::vector<float> coordinates(const ZEPH::SimpleGeometryRenderer::Vertices& vertices)
{
    std::vector<float> values;
    for (const ZEPH::SimplePrimitiveVertex& vertex : vertices)
        values.insert(values.end(), {vertex.x, vertex.y, vertex.z});
    return values;
}

// The debug drawing and the scripts' line renderer over the fixture's map, without a renderer.
class DebugDrawScriptClass : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        m_pDebug = ZEPH::Singleton<DebugDraw>::replace();
        DebugDraw::worldHooks() = {};
        // The flag is read at each call, so a test can take the map away after SetUp. The hook
        // captures this, which is why TearDown clears it before the fixture goes.
        DebugDraw::worldHooks().currentMap = [this]() -> MapInstance* { return m_bMapCurrent ? map.get() : nullptr; };
        m_pDebug->setSwitch(DebugDraw::Enabled, true);
        ZEPH::Singleton<DrawRender>::replace("DebugDraw");
        openDebugDrawScriptClass(L);
        openSimpleGeometryRendererScriptClass(L);
        openDrawRenderScriptClass(L);
    }
    void TearDown() override
    {
        lua_settop(L, 0);
        ZEPH::Singleton<DrawRender>::destroy();
        DebugDraw::worldHooks() = {};
        ZEPH::Singleton<DebugDraw>::destroy();
        PhysicsFixture::TearDown();
    }

    std::vector<float> lines() { return coordinates(m_pDebug->getLines().getVertices()); }

    DebugDraw* m_pDebug = nullptr;
    bool m_bMapCurrent = true;
};
}

TEST_F(DebugDrawScriptClass, DrawShapeReadsTheShapeFromTheSecondValueInEveryCallForm)
{
    const std::string shape = "{type = 'Sphere', radius = 2}, {x = 1, y = 2, z = 3}, {w = 1}";
    // The dot form fills the first place with a string; the colon forms put the class table or the
    // instance there. The shape is the second value in all three.
    const std::string forms[] = {
        "DebugDraw.drawShape('ignored', " + shape + ")",
        "DebugDraw:drawShape(" + shape + ")",
        "DebugDraw.Instance():drawShape(" + shape + ")",
    };
    std::vector<float> first;
    for (const std::string& form : forms)
    {
        SCOPED_TRACE(form);
        // Empties the lines so that each form is compared by its own output and not by a growing
        // total.
        m_pDebug->getLines().release();
        // select('#') counts results, so 0 means not even a nil is returned.
        ASSERT_EQ(runLua(L, "assert(select('#', " + form + ") == 0)"), "");
        if (first.empty())
            first = lines();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(lines(), first);
    }
}

TEST_F(DebugDrawScriptClass, AMissingOrMalformedShapeDrawsNothing)
{
    // Each pcall swallows a possible error, so the test fixes only that no line is left behind,
    // not which calls raise.
    ASSERT_EQ(runLua(L, R"(
        pcall(DebugDraw.drawShape)
        pcall(DebugDraw.drawShape, DebugDraw, 5, 'x')
        pcall(DebugDraw.drawShape, DebugDraw, {type = 'Sphere'}, {})
        pcall(DebugDraw.drawShape, DebugDraw, {type = 'NoSuchShape', radius = 1}, {x = 0, y = 0, z = 0}, {w = 1})
    )"),
              "");
    EXPECT_TRUE(lines().empty());
}

TEST_F(DebugDrawScriptClass, DrawShapeWithoutACurrentMapDrawsAndAnswersNothing)
{
    m_bMapCurrent = false;
    // With no map, even the call without arguments must return quietly, as there is no pcall here.
    ASSERT_EQ(runLua(L, R"(
        assert(select('#', DebugDraw:drawShape({type = 'Sphere', radius = 2}, {x = 0, y = 0, z = 0}, {w = 1})) == 0)
        assert(select('#', DebugDraw.drawShape()) == 0)
    )"),
              "");
    EXPECT_TRUE(lines().empty());
}

TEST_F(DebugDrawScriptClass, ADrawRenderDrawsThroughItsParentsNames)
{
    ASSERT_EQ(runLua(L, R"(
        local render = DrawRender.Instance()
        render:drawLine({x = 0, y = 1, z = 2}, {x = 3, y = 4, z = 5}, 0xFF0000FF)
        render:setDrawSelectedColliderAABBEnabled(true)
        render:setLineWidth(3)
    )"),
              "");
    DrawRender* render = DrawRender::Instance();
    EXPECT_EQ(coordinates(render->getVertices()), (std::vector<float>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(render->isDrawSelectedColliderAABBEnabled());
    EXPECT_EQ(render->getLineWidth(), 3.0f);
    // A width GL refuses, which it would be handed at every draw, is refused here as the debug
    // drawing refuses it.
    ASSERT_EQ(runLua(L, "local render = DrawRender.Instance() render:setLineWidth(0) render:setLineWidth(-2) "
                        "render:setLineWidth(0 / 0) render:setLineWidth(math.huge)"),
              "");
    // Zero, a negative, NaN (0 / 0) and infinity each leave the 3 set earlier in place.
    EXPECT_EQ(render->getLineWidth(), 3.0f);
}

TEST_F(DebugDrawScriptClass, APathMapOfAnotherKindOfObjectIsRefused)
{
    // The instance itself is stack index 1, so the wrong object is reported at index 2.
    const std::string error = runLua(L, "local debug = DebugDraw.Instance() debug:drawPathMap(DrawRender.Instance(), {x = 0, y = 0, z = 0}, 1)");
    EXPECT_NE(error.find("type does not match. stack index 2"), std::string::npos) << error;
    EXPECT_TRUE(lines().empty());
}
}
