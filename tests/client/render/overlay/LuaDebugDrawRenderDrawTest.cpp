// The scripts' debug line passes on a surfaceless renderer: what a frame's script adds is queued
// that frame only, and the grid pass outlines the selected colliders whatever its script call does.
#include "client/blockrender/GlobalRenderers.h"
#include "client/render/overlay/LuaDebugDrawRender.h"
#include "engine/config/WorldConfig.h"
#include "engine/math/Box.h"
#include "engine/math/Color.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"
#include "logic/world/World.h"
#include "platform/log/AsyncLogger.h"
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
// An object whose bounds are what the test gives.
class WorldlessObject : public Object
{
public:
    WorldlessObject(std::int32_t id, const ZEPH::Box& box) : Object(nullptr, nullptr, id), m_box(box) {}
    ZEPH::Box getBoundingBox() override { return m_box; }

private:
    ZEPH::Box m_box;
};

class LuaDebugDrawRenderDraw : public ZEPH::HelperDrawTest
{
protected:
    // Pixels of exactly that colour in the target.
    int pixelsOf(std::initializer_list<int> rgba)
    {
        int count = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                count += pixelIs(x, y, rgba) ? 1 : 0;
        return count;
    }
    std::size_t loggedContaining(const std::string& part)
    {
        Platform::AsyncLogger::flush();
        return static_cast<std::size_t>(std::count_if(m_logged.begin(), m_logged.end(), [&part](const auto& message) {
            return message.text.find(part) != std::string::npos;
        }));
    }
};
}

TEST_F(LuaDebugDrawRenderDraw, ScriptLinesAreDrawnTheirFrameAndAPassWithoutLinesReleasesItsBuffer)
{
    useQueues({"Scene", "DebugDraw"});
    ZEPH::RenderQueue& queue = *m_pScene->getRenderQueue("DebugDraw");
    DrawRender draw("DebugDraw");
    int frame = 0;
    const auto script = [&draw, &frame](const char* name) {
        EXPECT_STREQ(name, "draw_lua_render");
        if (frame == 0)
            draw.drawLine(ZEPH::Vector3(0, 0, -1), ZEPH::Vector3(1, 0, -1), 0xFF0000FFu);
    };
    LuaDebugDrawRender::renderPass(draw, {}, script, LuaDebugDrawRender::DrawFunction);
    EXPECT_TRUE(draw.hasGeometry());
    EXPECT_TRUE(draw.getVertices().empty());
    ASSERT_EQ(queue.getRenderables().size(), 1u);
    EXPECT_EQ(queue.getRenderables()[0], &draw.getRenderable());
    ASSERT_NE(draw.getRenderable().renderInput, nullptr);
    EXPECT_EQ(draw.getRenderable().renderInput->vertexCount, 2u);

    queue.clearRenderables();
    ++frame;
    LuaDebugDrawRender::renderPass(draw, {}, script, LuaDebugDrawRender::DrawFunction);
    EXPECT_FALSE(draw.hasGeometry());
    EXPECT_TRUE(queue.getRenderables().empty());
    EXPECT_EQ(draw.getRenderable().renderInput->vertexBuffer, nullptr);
}

TEST_F(LuaDebugDrawRenderDraw, WithoutTheGridFunctionEveryFrameLogsAndTheOutlineIsDrawn)
{
    useQueues({"Scene", "Tessellator"});
    ZEPH::WorldConfig::ReLoad();
    ASSERT_TRUE(ZEPH::WorldConfig::Load("{}"));
    auto world = std::make_unique<World>();
    auto map = std::make_unique<MapInstance>(1, world.get());
    // Across the view in front of the camera, which looks down -z from the origin.
    WorldlessObject object(11, ZEPH::Box(ZEPH::Vector3(-1.0f, -1.0f, -6.0f), ZEPH::Vector3(1.0f, 1.0f, -4.0f)));
    object.setMap(map.get());
    object.setIsRenderBox(true);
    object.setRenderBoxColor(ZEPH::Color(0.0f, 1.0f, 0.0f, 1.0f));
    const std::vector<Object*> objects{&object};

    LUA_REGISTER::LuaEngine lua;
    lua.init();
    const auto callGrid = [&lua](const char* name) { lua.callFunction(name); };
    GridRender grid("Tessellator");
    grid.setDrawSelectedColliderAABBEnabled(true);
    ZEPH::RenderQueue& queue = *m_pScene->getRenderQueue("Tessellator");
    const std::string missing = "attempt to call a nil value";
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        beginTarget();
        LuaDebugDrawRender::renderPass(grid, objects, callGrid, LuaDebugDrawRender::GridFunction);
        // Uploaded and emptied: the next frame starts from no lines.
        EXPECT_TRUE(grid.getVertices().empty());
        queue.renderQueue(false);
        queue.clearRenderables();
        EXPECT_GT(pixelsOf({0, 255, 0, 255}), 0);
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 0, 0, 0})) << "only the edges are drawn";
        EXPECT_EQ(loggedContaining(missing), std::size_t(frame) + 1);
    }

    // Switched off, the outline goes and the call still runs.
    grid.setDrawSelectedColliderAABBEnabled(false);
    beginTarget();
    LuaDebugDrawRender::renderPass(grid, objects, callGrid, LuaDebugDrawRender::GridFunction);
    queue.renderQueue(false);
    queue.clearRenderables();
    EXPECT_EQ(pixelsOf({0, 255, 0, 255}), 0);
    EXPECT_EQ(loggedContaining(missing), 3u);

    // With the function defined it is called with no arguments, and nothing is logged.
    ASSERT_EQ(luaL_dostring(lua.getState(), "function grid_lua_render(...) calls = select('#', ...) end"), LUA_OK);
    LuaDebugDrawRender::renderPass(grid, objects, callGrid, LuaDebugDrawRender::GridFunction);
    queue.clearRenderables();
    EXPECT_EQ(loggedContaining(missing), 3u);
    lua_getglobal(lua.getState(), "calls");
    EXPECT_TRUE(lua_isinteger(lua.getState(), -1));
    EXPECT_EQ(lua_tointeger(lua.getState(), -1), 0);
    lua_pop(lua.getState(), 1);
    object.setMap(nullptr);
}
}
