/*
 * Sets the render experiment switches from Lua and checks them on the C++ board and in real draws.
 * The fixture stores the board in the Lua global board; tests use run for a value and exec for a
 * statement. Draw calls are recorded, or the frame is read back, to see whether a switch changed
 * the rendering. The board is one object for the whole process, so a switch that a test turns on
 * has to be turned off again.
 */
#include "client/bindings/EngineObjectScriptClasses.h"
#include "engine/debug/RenderExperimentSwitch.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/math/Matrix4.h"
#include "engine/script/LuaEngine.h"
#include "tests/engine/gles2/GLES2DrawTestSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;

// The switch board as scripts drive it, on a renderer over surfaceless Mesa.
class RenderExperimentSwitchScript : public GLES2DrawTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the class has to be open before a script can ask for
        // the board.
        GLES2DrawTest::SetUp();
        lua.init();
        GameClient::openRenderExperimentSwitchScriptClass(lua.getState());
        exec("board = RenderExperimentSwitch.Instance()");
    }

    void TearDown() override
    {
        // Clears the switches that the draw tests leave on, which would otherwise reach later
        // tests in the process.
        exec("board:setMinimumGeometry(false) board:setUseSimpleVS(false)");
        GLES2DrawTest::TearDown();
    }

    // Gives the value as text, or the error text when the call fails; the check for a missing
    // object relies on that.
    std::string run(const std::string& code) { return TestSupport::evalLua(lua.getState(), code); }
    // ASSERT_EQ leaves just this function, so the calling test goes on after a failed statement.
    void exec(const std::string& code) { ASSERT_EQ(TestSupport::runLua(lua.getState(), code), ""); }

    // A red triangle over the lower left half of the black frame; its pixels.
    std::vector<std::uint8_t> drawPicture()
    {
        // With the identity matrix the vertices are already in clip space, where the frame runs
        // from -1 to 1.
        const Matrix4 identity = Matrix4::IDENTITY;
        const float red[4] = {1, 0, 0, 1};
        m_pSolid->bind();
        m_pSolid->setUniform(m_pSolid->getUniformLocation("worldViewProj"), identity.m, SPT_MAT4, 1);
        m_pSolid->setUniform(m_pSolid->getUniformLocation("color"), red, SPT_VEC4, 1);
        m_pSolid->bindUniforms();
        m_pRenderer->setViewport(0, 0, Width, Height);
        Renderer::ClearColor black;
        black.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        m_pRenderer->clear(black, true, true, true);
        // Depth test and culling are off so that neither can reject the triangle.
        GL::Disable(GL_DEPTH_TEST);
        GL::Disable(GL_CULL_FACE);
        auto input = makePositionInput();
        input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>{-1, -1, 0, 1, -1, 0, -1, 1, 0}), 12,
                          makeIndices(3), 2);
        m_pRenderer->render(input.get(), true, false);
        Buffer pixels;
        EXPECT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        return {pixels.getData(), pixels.getData() + pixels.getSize()};
    }

    LUA_REGISTER::LuaEngine lua;
};
}

TEST_F(RenderExperimentSwitchScript, EveryInstanceIsTheOneBoardAndQueuesAreOnUntilSetOff)
{
    // Set through a second proxy, read through the first.
    exec("RenderExperimentSwitch.Instance():setUseSimpleFS(true)");
    EXPECT_EQ(run("board:isUseSimpleFS()"), "true");
    exec("board:setUseSimpleFS(false)");
    EXPECT_FALSE(RenderExperimentSwitch::Instance()->isUseSimpleFS());

    EXPECT_EQ(run("board:getRenderQueueEnable('ScriptNeverSet')"), "true");
    exec("board:setRenderQueueEnable('ScriptWater', false)");
    EXPECT_EQ(run("board:getRenderQueueEnable('ScriptWater')"), "false");
    // What a render queue of that name looks up before it renders.
    EXPECT_FALSE(RenderExperimentSwitch::Instance()->getRenderQueueEnable("ScriptWater"));
    // A number counts as true here, and the queue is left on for later tests.
    exec("board:setRenderQueueEnable('ScriptWater', 1)");
    EXPECT_TRUE(RenderExperimentSwitch::Instance()->getRenderQueueEnable("ScriptWater"));
    EXPECT_NE(run("board.getRenderQueueEnable('x')").find("no class at first argument"), std::string::npos);
}

TEST_F(RenderExperimentSwitchScript, MinimumGeometryCutsLongIndexedDrawsOnly)
{
    exec("board:setMinimumGeometry(true)");
    EXPECT_EQ(run("board:isMinimumGeometry()"), "true");
    // Nine vertices at the origin give triangles without area; what matters is the index count of
    // the draw.
    GPUBuffer* vertices = makeBuffer(GPUBuffer::Vertex, std::vector<float>(9 * 3, 0.0f));
    GLDrawRecorder recorder;
    // With the switch on, 600 indices are drawn as 60, while 59, just under that, pass unchanged.
    for (std::uint32_t count : {600u, 59u})
    {
        auto input = makePositionInput();
        input->setBuffers(vertices, 12, makeIndices(count), 2);
        m_pRenderer->render(input.get(), true, false);
    }
    ASSERT_EQ(recorder.draws().size(), 2u);
    EXPECT_EQ(recorder.draws()[0].count, 60);
    EXPECT_EQ(recorder.draws()[1].count, 59);
}

TEST_F(RenderExperimentSwitchScript, TheSimpleVertexShaderSwitchIsOnlyReported)
{
    const std::vector<std::uint8_t> before = drawPicture();
    // Shows that the triangle is really there, since two black frames would also compare equal.
    EXPECT_TRUE(pixelIs(4, 4, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelIs(Width - 4, Height - 4, {0, 0, 0, 255}));
    exec("board:setUseSimpleVS(true)");
    EXPECT_EQ(run("board:isUseSimpleVS()"), "true");
    EXPECT_EQ(drawPicture(), before);
}
