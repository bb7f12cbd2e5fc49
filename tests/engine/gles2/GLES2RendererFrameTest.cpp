/*
 * Checks a GLES2 renderer from the outside: by pixels read back, by GL state queries and by the
 * number of GL calls that a GLCallCounter sees. The tests go from clears and scissoring through
 * projection maths to texture binding, the end of a frame and presenting. Several depend on call
 * order, since renderScene both empties the texture unit cache and releases the buffers queued
 * during the frame. Tests that change process-wide state, such as the EGL call table, put it back
 * themselves.
 */
#include "GLES2TestSupport.h"

#include "engine/gles2/GLES2EGLCalls.h"
#include "engine/math/Matrix4.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/QueuedReleaseReport.h"
#include "engine/render/Viewport.h"
#include "engine/stream/Buffer.h"

#include <cmath>

namespace ZEPH
{
namespace
{
using Rgba = std::vector<std::uint8_t>;
const Rgba kRed = {255, 0, 0, 255};
const Rgba kGreen = {0, 255, 0, 255};

// At namespace scope because the EGL table takes a plain function pointer, which can carry no
// captured state. A test has to zero it before counting.
int s_eglSwaps = 0;
EGLBoolean EGLAPIENTRY countingSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    ++s_eglSwaps;
    // Calls the EGL function directly; going through the table would lead back into this function.
    return eglSwapBuffers(display, surface);
}

Renderer::ClearColor colour(float r, float g, float b, float a) { return {Color(r, g, b, a), true}; }
}

TEST_F(GLES2RendererTest, ClearColourReadsBackAsBytes)
{
    m_pRenderer->clear(colour(0.25f, 0.5f, 0.75f, 1.0f), true, true, true);
    // Each channel is scaled by 255 and rounded to the nearest byte: 63.75 gives 64, 127.5 gives
    // 128 and 191.25 gives 191. Opposite corners are read to show that the clear covers the
    // window.
    EXPECT_EQ(pixelAt(0, 0), (Rgba{64, 128, 191, 255}));
    EXPECT_EQ(pixelAt(Width - 1, Height - 1), (Rgba{64, 128, 191, 255}));

    // A colour whose own use flag is off is not cleared, and an empty clear still reaches GL.
    GLCallCounter counter;
    m_pRenderer->clear({Color(1, 0, 0, 1), false}, true, false, false);
    EXPECT_EQ(counter.count("Clear"), 1);
    EXPECT_EQ(pixelAt(0, 0), (Rgba{64, 128, 191, 255}));
}

TEST_F(GLES2RendererTest, DepthIsClearedToTheFarValue)
{
    m_pRenderer->clear(colour(0, 0, 0, 1), true, true, false);
    GLfloat depth = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
    EXPECT_EQ(depth, 1.0f);
}

TEST_F(GLES2RendererTest, ScissorCountsRowsFromTheTop)
{
    m_pRenderer->clear(colour(1, 0, 0, 1), true, false, false);
    m_pRenderer->scissor(0, 0, 16, 10);
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 0);
    // The caller's y counts from the top and GL's from the bottom, so the box starts at Height -
    // (0 + 10). A top-left box with y = 0 must not come out as GL row 0.
    EXPECT_EQ(box[1], Height - 10);
    EXPECT_EQ(box[2], 16);
    EXPECT_EQ(box[3], 10);
    m_pRenderer->clear(colour(0, 1, 0, 1), true, false, false);
    m_pRenderer->endScissor();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    for (std::int32_t y = 0; y < Height; ++y)
    {
        SCOPED_TRACE(y);
        // pixelAt uses GL's row order, so the ten topmost rows are the ones with the highest y.
        // Columns 15 and 16 lie on either side of the box's right edge.
        EXPECT_EQ(pixelAt(0, y), y >= Height - 10 ? kGreen : kRed);
        EXPECT_EQ(pixelAt(15, y), y >= Height - 10 ? kGreen : kRed);
        EXPECT_EQ(pixelAt(16, y), kRed);
    }
}

TEST_F(GLES2RendererTest, ProjectionConversionsChangeTwoElements)
{
    Matrix4 source;
    for (int i = 0; i < 16; ++i)
        source.m[i] = static_cast<float>(i + 1);
    Matrix4 ortho;
    m_pRenderer->convertOrthoMatrix(ortho, source, 1.0f, 101.0f);
    Matrix4 perspective;
    m_pRenderer->convertProjectionMatrix(perspective, source);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(i);
        // The elements hold 1 to 16, so m[10] is 11 and m[14] is 15. Ortho doubles m[10] to 22 and
        // rebuilds m[14] from the near and far planes: 102 / -100 = -1.02. Perspective gives 2 *
        // 11 + 1 = 23 and 2 * 15 = 30. The 1 added is a constant: 2 * 11 - m[11] would give 10.
        const float orthoExpected = i == 10 ? 22.0f : i == 14 ? (1.0f + 101.0f) / (1.0f - 101.0f) : source.m[i];
        const float perspectiveExpected = i == 10 ? 23.0f : i == 14 ? 30.0f : source.m[i];
        EXPECT_FLOAT_EQ(ortho.m[i], orthoExpected);
        EXPECT_FLOAT_EQ(perspective.m[i], perspectiveExpected);
    }
    float range[2] = {};
    m_pRenderer->getDepthRange(range);
    EXPECT_EQ(range[0], -1.0f);
    EXPECT_EQ(range[1], 1.0f);
}

TEST_F(GLES2RendererTest, ProjectThenUnprojectReturnsThePoint)
{
    Matrix4 projection;
    projection.makePerspectiveFov(1.0f, static_cast<float>(Width) / Height, 0.5f, 200.0f);
    Matrix4 glProjection;
    m_pRenderer->convertProjectionMatrix(glProjection, projection);
    Matrix4 view;
    view.makeLookAt(Vector3(3, 4, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const Matrix4 viewProjection = Matrix4::multiply(view, glProjection);
    const Viewport viewport(5, 7, 320, 200);

    for (const Vector3& point : {Vector3(0, 0, 0), Vector3(1.5f, -2.0f, 3.0f), Vector3(-4, 1, 8)})
    {
        Vector3 screen;
        m_pRenderer->projectToScreen(screen, point, viewProjection, &viewport);
        // The viewport starts at x = 5 and is 320 wide, so a visible point must land between 5 and
        // 325.
        EXPECT_GT(screen.x, 5.0f);
        EXPECT_LT(screen.x, 325.0f);
        EXPECT_GT(screen.z, 0.0f);
        EXPECT_LT(screen.z, 1.0f);
        // The projection's depth is 0..1; unprojection takes the clip-space depth.
        Vector3 back;
        // Maps the depth back to -1..1 first: a screen depth of 0.5 becomes 0 in clip space.
        // Without this step the points would not come back.
        m_pRenderer->unprojectFromScreen(back, Vector3(screen.x, screen.y, screen.z * 2.0f - 1.0f), viewProjection,
                                         &viewport);
        EXPECT_NEAR(back.x, point.x, 1e-3f);
        EXPECT_NEAR(back.y, point.y, 1e-3f);
        EXPECT_NEAR(back.z, point.z, 1e-3f);
    }

    Vector3 untouched(7, 8, 9);
    // With a viewport of no width the output must keep its old value, so it starts with numbers
    // that no projection set.
    const Viewport empty(0, 0, 0, 200);
    m_pRenderer->projectToScreen(untouched, Vector3(1, 1, 1), viewProjection, &empty);
    EXPECT_EQ(untouched.x, 7.0f);
    EXPECT_EQ(untouched.y, 8.0f);
    EXPECT_EQ(untouched.z, 9.0f);
}

TEST_F(GLES2RendererTest, TextureUnitCacheSendsOnceAFrame)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    GLCallCounter counter;
    // The second argument selects the kind of texture, not a GL enum: 1 binds a 2D texture here
    // and 3 a cube map further down. The repeated call matches the cached unit and must send
    // neither BindTexture nor ActiveTexture.
    m_pRenderer->bindTexture(2, 1, textures[0]);
    m_pRenderer->bindTexture(2, 1, textures[0]);
    EXPECT_EQ(counter.count("BindTexture"), 1);
    EXPECT_EQ(counter.count("ActiveTexture"), 1);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE2);

    // The end of the frame forgets the cached names, so the same texture on the same unit has to
    // be sent again, which makes two binds.
    EXPECT_TRUE(m_pRenderer->renderScene());
    EXPECT_EQ(m_pRenderer->getCachedTextureName(2), 0u);
    m_pRenderer->bindTexture(2, 1, textures[0]);
    EXPECT_EQ(counter.count("BindTexture"), 2);

    // Unbinding sends once; an empty unit sends nothing.
    m_pRenderer->bindTexture(2, 0, 0);
    m_pRenderer->bindTexture(2, 0, 0);
    m_pRenderer->bindTexture(7, 0, 0);
    EXPECT_EQ(counter.count("BindTexture"), 3);
    GLint bound = -1;
    // GL answers for the active unit only, so this reads 0 only if the unbind really reached that
    // unit.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    m_pRenderer->bindTexture(4, 3, textures[1]);
    EXPECT_EQ(m_pRenderer->getCachedTextureTarget(4), static_cast<std::uint32_t>(GL_TEXTURE_CUBE_MAP));
    glDeleteTextures(2, textures);
}

TEST_F(GLES2RendererTest, RenderSceneReleasesTheFramesBuffers)
{
    // The flag lives outside the renderer and would carry over to other tests, so its value is
    // saved here and restored at the end.
    const bool reportedBefore = isQueuedReleaseReported();
    setQueuedReleaseReported(false);
    Buffer data(16);
    GPUBuffer::delayRelease(m_pRenderer->createVertexBuffer(4, data), "first");
    GPUBuffer* queued = m_pRenderer->createVertexBuffer(4, data);
    // A buffer still held by a render queue is released like the other one, but its name goes to
    // the log. The null passed after it is not queued, so the count is 2 and not 3.
    queued->addQueueHold();
    GPUBuffer::delayRelease(queued, "queued");
    GPUBuffer::delayRelease(nullptr, "none");
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 2u);
    int frameStarts = 0;
    int stages = 0;
    m_pRenderer->setFrameStartHook([&] { ++frameStarts; });
    m_pRenderer->setRenderStagesHook([&] {
        ++stages;
        // Still alive while the stages draw.
        EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 2u);
    });
    m_pRenderer->renderScene();
    EXPECT_EQ(GPUBuffer::getDelayReleaseCount(), 0u);
    EXPECT_EQ(frameStarts, 1);
    EXPECT_EQ(stages, 1);
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "GPUBuffer::delayRelease  [queued] inRenderQueue"), texts.end());
    setQueuedReleaseReported(reportedBefore);
}

TEST_F(GLES2RendererTest, GLOffSkipsEveryGLCallButPresents)
{
    GLES2Dispatch::setGLOff(true);
    GLCallCounter counter;
    s_eglSwaps = 0;
    // Presenting goes through the EGL table, not through the GL calls being counted, so it needs a
    // counter of its own.
    GLES2EGLCalls::get().swapBuffers = &countingSwapBuffers;

    EXPECT_EQ(m_pRenderer->getCurrentFrameBuffer(), 0u);
    EXPECT_FALSE(m_pRenderer->isGPUTimerDisjoint());
    Buffer pixels;
    EXPECT_TRUE(m_pRenderer->readPixels(0, 0, 4, 4, pixels));
    // The buffer is still sized for the request, 4 * 4 pixels of 4 bytes, though nothing is read
    // from GL.
    EXPECT_EQ(pixels.getSize(), 64u);
    EXPECT_EQ(m_pRenderer->getError(), 0);
    m_pRenderer->clear(colour(1, 1, 1, 1), true, true, true);
    m_pRenderer->scissor(0, 0, 4, 4);
    BlendState::BlendDesc desc;
    desc.blendEnable = true;
    std::unique_ptr<BlendState> state(m_pRenderer->createBlendState(desc));
    m_pRenderer->setBlendState(state.get());
    Buffer data(16);
    std::unique_ptr<GPUBuffer> buffer(m_pRenderer->createVertexBuffer(4, data));
    EXPECT_NE(buffer, nullptr);
    m_pRenderer->bindTexture(1, 1, 5);
    m_pRenderer->checkOpenGLExtensions();
    m_pRenderer->setRendering(true);
    m_pRenderer->renderScene();
    m_pRenderer->setRendering(false);
    EXPECT_TRUE(m_pRenderer->doPresent());
    // Destroyed before the total is taken, so that deleting the buffer is covered by the check
    // too.
    buffer.reset();

    EXPECT_EQ(counter.total(), 0) << testing::PrintToString(counter.called());
    EXPECT_EQ(s_eglSwaps, 1);
    // Puts the default table back, or later tests would go on swapping through the counting
    // function.
    GLES2EGLCalls::get() = GLES2EGLCalls();
}
}
