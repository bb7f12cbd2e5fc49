/*
 * Draws into a 64 x 48 frame buffer, reads the pixels back and compares them with a function that
 * says which pixels are covered. A picture test first sets the fill uniforms with useFill(), then
 * renders, then passes readPicture() to expectPicture(). The GPU timer tests use the same fixture,
 * once with the real entry points and once with some of them hidden. That second test changes
 * process-wide EGL calls and has to put them back.
 */
#include "GLES2DrawTestSupport.h"
#include "tests/support/RunOwnFiles.h"

#include "engine/gles2/GLES2EGLCalls.h"
#include "engine/gles2/GLES2GPUTimeObject.h"
#include "engine/math/Matrix4.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

namespace ZEPH
{
namespace
{
using Picture = std::vector<std::uint8_t>;
constexpr std::int32_t kPictureWidth = 64;
constexpr std::int32_t kPictureHeight = 48;
// The colour 1.0, 0.5, 0.25 set by useFill(), in bytes: 0.5 * 255 is 127.5 and 0.25 * 255 is
// 63.75. The tolerance of 1 absorbs the rounding.
constexpr std::uint8_t kFill[4] = {255, 128, 64, 255};
constexpr std::uint8_t kBackground[4] = {0, 0, 0, 255};

void writePortablePixmap(const std::string& path, const Picture& rgba)
{
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << kPictureWidth << " " << kPictureHeight << "\n255\n";
    // Top row first, as image viewers expect.
    for (std::int32_t y = kPictureHeight - 1; y >= 0; --y)
    {
        // Three of the four bytes are written, as the format has no alpha.
        for (std::int32_t x = 0; x < kPictureWidth; ++x)
            file.write(reinterpret_cast<const char*>(&rgba[static_cast<std::size_t>((y * kPictureWidth + x) * 4)]), 3);
    }
}

// Expected and actual pixel by pixel within +-1; on a mismatch both pictures and their
// difference are written among the run's own files (see runOwnPath).
void expectPicture(const Picture& actual, const std::function<bool(std::int32_t, std::int32_t)>& covered,
                   const std::string& name)
{
    Picture expected(actual.size());
    Picture difference(actual.size(), 0);
    int mismatches = 0;
    for (std::int32_t y = 0; y < kPictureHeight; ++y)
    {
        for (std::int32_t x = 0; x < kPictureWidth; ++x)
        {
            const std::size_t at = static_cast<std::size_t>((y * kPictureWidth + x) * 4);
            const std::uint8_t* colour = covered(x, y) ? kFill : kBackground;
            bool differs = false;
            for (std::size_t c = 0; c < 4; ++c)
            {
                expected[at + c] = colour[c];
                const int delta = std::abs(int(actual[at + c]) - int(colour[c]));
                // Scaled so that small errors can be seen: a delta of 1 becomes 64, 2 becomes 128,
                // and 4 or more is clamped to 255.
                difference[at + c] = static_cast<std::uint8_t>(std::min(255, delta * 64));
                differs = differs || delta > 1;
            }
            // Counts pixels, not channels.
            mismatches += differs ? 1 : 0;
        }
    }
    if (mismatches == 0)
        return;
    const std::string own = TestSupport::runOwnPath(name);
    // This failure does not end the function, so the pictures are still written.
    ADD_FAILURE() << mismatches << " pixels differ; see " << own << "-actual.ppm and " << own << "-difference.ppm";
    writePortablePixmap(own + "-actual.ppm", actual);
    writePortablePixmap(own + "-expected.ppm", expected);
    writePortablePixmap(own + "-difference.ppm", difference);
}

// An RGBA8 frame buffer of its own, so the comparison does not depend on the pbuffer's format.
class GLES2PictureTest : public GLES2DrawTest
{
protected:
    // The frame buffer has a colour attachment only. Depth test and culling are turned off last,
    // so neither depth nor winding affects which pixels a shape covers.
    void SetUp() override
    {
        GLES2DrawTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        glGenFramebuffers(1, &m_frameBuffer);
        glGenRenderbuffers(1, &m_colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kPictureWidth, kPictureHeight);
        // The attachment call that follows acts on the bound frame buffer, so binding comes first.
        m_pRenderer->bindFrameBuffer(m_frameBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        m_pRenderer->setViewport(0, 0, kPictureWidth, kPictureHeight);
        Renderer::ClearColor black;
        black.color = Color(0.0f, 0.0f, 0.0f, 1.0f);
        m_pRenderer->clear(black, true, true, true);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
    }

    // The GL names are deleted while the renderer is still up, so the base's TearDown() comes
    // last. Frame buffer 0 is bound first so that the one in use is not deleted.
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            m_pRenderer->bindFrameBuffer(0);
            glDeleteRenderbuffers(1, &m_colour);
            glDeleteFramebuffers(1, &m_frameBuffer);
        }
        GLES2DrawTest::TearDown();
    }

    // With the identity matrix, vertex positions are clip coordinates: -1 to 1 spans the 64 x 48
    // pixels. The program is bound before its uniforms are set, and bindUniforms() follows once
    // both values are in place.
    void useFill(GLES2ShaderProgram* program)
    {
        program->bind();
        const Matrix4 identity = Matrix4::IDENTITY;
        const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        program->setUniform(program->getUniformLocation("worldViewProj"), identity.m, SPT_MAT4, 1);
        program->setUniform(program->getUniformLocation("color"), colour, SPT_VEC4, 1);
        program->bindUniforms();
    }

    Picture readPicture()
    {
        Buffer pixels;
        EXPECT_TRUE(m_pRenderer->readPixels(0, 0, kPictureWidth, kPictureHeight, pixels));
        return Picture(pixels.getData(), pixels.getData() + pixels.getSize());
    }

    GLuint m_frameBuffer = 0;
    GLuint m_colour = 0;
};

// Stands in for eglGetProcAddress: a name containing "Query", such as glBeginQueryEXT, resolves to
// null, and other names are looked up as usual.
__eglMustCastToProperFunctionPointerType EGLAPIENTRY hideTimerEntryPoints(const char* name)
{
    if (std::string(name).find("Query") != std::string::npos)
        return nullptr;
    return eglGetProcAddress(name);
}
}

// For a pixel centre on the slanted edge, 3 * (2x + 1) + 4 * (2y + 1) would have to equal 384. The
// left side is odd for whole x and y, so coverage never depends on a tie.
TEST_F(GLES2PictureTest, TriangleCoversItsPixels)
{
    useFill(m_pSolid);
    auto input = makePositionInput();
    input->setVertexBuffer(makeBuffer(GPUBuffer::Vertex, std::vector<float>{-1, -1, 0, 1, -1, 0, -1, 1, 0}), 12);
    m_pRenderer->render(input.get(), true, false);
    // The hypotenuse runs from (64, 0) to (0, 48): no pixel centre lies on it.
    expectPicture(readPicture(),
                  [](std::int32_t x, std::int32_t y) { return (x + 0.5f) / 64.0f + (y + 0.5f) / 48.0f < 1.0f; },
                  "gles2-triangle");
    EXPECT_EQ(RenderStatistics::get().drawCalls, 1u);
    EXPECT_EQ(RenderStatistics::get().triangleNum, 1u);
}

TEST_F(GLES2PictureTest, InstancesDrawAtTheirOffsets)
{
    GLES2ShaderProgram* program = makeProgram("Instanced", "instanced.vs", "solid.ps");
    ASSERT_NE(program, nullptr);
    useFill(program);
    // An 8 x 8 pixel square at the bottom left; instances move it by (16, 8) and (32, 24) pixels.
    const float right = -1.0f + 16.0f / 64.0f;
    // Clip space is 2 units across, so 16 / 64 is 8 of the 64 pixels and 16 / 48 is 8 of the 48.
    const float top = -1.0f + 16.0f / 48.0f;
    auto input = makePositionInput();
    input->setBuffers(makeBuffer(GPUBuffer::Vertex, std::vector<float>{-1, -1, 0, right, -1, 0, -1, top, 0, right, top, 0}),
                      12, makeBuffer(GPUBuffer::Index, std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}), 2);
    // One x, y pair for each instance, in clip units: 32 / 64 moves by 16 pixels and 16 / 48 by 8,
    // while 1.0 moves by 32 across and 24 up.
    const std::vector<float> offsets{0.0f, 0.0f, 32.0f / 64.0f, 16.0f / 48.0f, 64.0f / 64.0f, 48.0f / 48.0f};
    Buffer offsetBytes(static_cast<std::uint32_t>(offsets.size() * sizeof(float)));
    std::memcpy(offsetBytes.getData(), offsets.data(), offsetBytes.getSize());
    // The input takes ownership of the instance buffer.
    input->instanceBuffer.reset(m_pRenderer->createInstanceBuffers(4, offsetBytes));
    input->instanceElements.push_back({"inInstanceOffset", 3, PF_RG32_FLOAT, 0});
    input->instancing = true;
    input->instanceCount = 3;
    m_pRenderer->render(input.get(), true, false);

    GLint divisor = -1;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_DIVISOR, &divisor);
    // The divisor of attribute 3 must be back at 0 after the draw. Otherwise a later draw without
    // instancing that uses this attribute would not advance it per vertex.
    EXPECT_EQ(divisor, 0);
    expectPicture(readPicture(),
                  [](std::int32_t x, std::int32_t y) {
                      const std::int32_t squares[3][2] = {{0, 0}, {16, 8}, {32, 24}};
                      for (const auto& square : squares)
                      {
                          if (x >= square[0] && x < square[0] + 8 && y >= square[1] && y < square[1] + 8)
                              return true;
                      }
                      return false;
                  },
                  "gles2-instances");
}

TEST_F(GLES2PictureTest, GPUTimerMeasuresALargeDraw)
{
    GLES2GPUTimeObject::resolveEntryPoints();
    std::unique_ptr<GPUTimeObject> timer(m_pRenderer->createGPUTimeObject());
    ASSERT_NE(timer, nullptr);
    // Without timer support, the result is ready at once and is 0, and the test ends here.
    if (!GLES2GPUTimeObject::isSupported())
    {
        EXPECT_TRUE(timer->isResultAvailable());
        EXPECT_EQ(timer->getResult(), 0u);
        EXPECT_FALSE(m_pRenderer->isGPUDisjoint());
        return;
    }
    useFill(m_pSolid);
    auto input = makePositionInput();
    // One triangle reaching to 3 on both axes covers the whole viewport.
    input->setVertexBuffer(makeBuffer(GPUBuffer::Vertex, std::vector<float>{-1, -1, 0, 3, -1, 0, -1, 3, 0}), 12);
    timer->begin();
    for (int i = 0; i < 200; ++i)
        m_pRenderer->render(input.get(), true, false);
    timer->end();
    // The draws are finished here, but the query result may arrive later, so it is polled every
    // millisecond for at most 10 seconds.
    glFinish();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!timer->isResultAvailable() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(timer->isResultAvailable());
    EXPECT_GT(timer->getResult(), 0u);
}

TEST_F(GLES2PictureTest, GPUTimerWithoutEntryPointsReportsZero)
{
    GLES2EGLCalls& egl = GLES2EGLCalls::get();
    const auto original = egl.getProcAddress;
    egl.getProcAddress = &hideTimerEntryPoints;
    GLES2GPUTimeObject::resolveEntryPoints();
    EXPECT_FALSE(GLES2GPUTimeObject::isSupported());
    {
        // The timer is created before the counter, so the zero total covers begin(), end() and the
        // two result calls. The block ends both objects before the entry points are resolved
        // again.
        std::unique_ptr<GPUTimeObject> timer(m_pRenderer->createGPUTimeObject());
        GLCallCounter counter;
        timer->begin();
        timer->end();
        EXPECT_TRUE(timer->isResultAvailable());
        EXPECT_EQ(timer->getResult(), 0u);
        EXPECT_EQ(counter.total(), 0);
    }
    // The lookup is restored before resolving again, so that later tests see the real timer
    // support.
    egl.getProcAddress = original;
    GLES2GPUTimeObject::resolveEntryPoints();
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "does not have GL_EXT_disjoint_timer_query extention"), texts.end());
}
}
