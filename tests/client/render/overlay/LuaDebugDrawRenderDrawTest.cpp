// The scripts' debug line passes on a surfaceless renderer: what a frame's script adds is queued
// that frame only.
#include "client/blockrender/GlobalRenderers.h"
#include "client/render/overlay/LuaDebugDrawRender.h"
#include "tests/engine/helpergeometry/HelperDrawTestSupport.h"

namespace QUADRON
{
using LuaDebugDrawRenderDraw = ZEPH::HelperDrawTest;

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
}
