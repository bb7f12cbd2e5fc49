// The face render on headless Mesa with the engine's own "ActorFaceTexture": five 2 x 2
// layers, each opaque in one quadrant only over a model layer that covers the face, paint the
// 256 x 256 target quadrant by quadrant; and the frame goes back to the target that was current.
#include "tests/engine/gles2/GLES2RenderTargetTestSupport.h"

#include "engine/render/FrameBuffer.h"
#include "engine/rendercore/ActorFaceRender.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba kClear = {0, 0, 0, 0};
constexpr Rgba kModel = {200, 150, 120, 255};
constexpr Rgba kEye = {20, 40, 220, 255};
constexpr Rgba kMouth = {230, 30, 60, 255};
constexpr Rgba kCosmetics = {250, 200, 0, 255};
constexpr Rgba kTattoo = {10, 160, 40, 255};

GLint glValue(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class ActorFaceRenderTest : public GLES2RenderTargetTest
{
protected:
    void SetUp() override
    {
        GLES2RenderTargetTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        const std::filesystem::path game = std::filesystem::path(m_tree.path()) / "game";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PELORIN_ENGINE_SHADERS))
        {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), game / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(programs().loadFromFile(m_tree.str("game/ShaderDefine.json"), false));
        m_pFaceRender = std::make_unique<ActorFaceRender>();
        m_pTarget.reset(texture(ActorFaceRender::FaceSize, {}));
    }

    void TearDown() override
    {
        // The material holds the layers' references: clearing its units frees them.
        if (m_pFaceRender)
        {
            for (std::int32_t unit = 0; unit < 5; ++unit)
                m_pFaceRender->getMaterial()->clearTexture(unit);
        }
        Material::clearCurrent();
        m_pFaceRender.reset();
        m_pTarget.reset();
        GLES2RenderTargetTest::TearDown();
    }

    // RGBA8 of side x side texels, bottom row first; no pixels gives storage only.
    Texture* texture(std::uint32_t side, const std::vector<Rgba>& texels)
    {
        Buffer data(texels.empty() ? 0 : side * side * 4);
        for (std::size_t i = 0; i < texels.size(); ++i)
        {
            // The device takes the bytes of an RGBA8 texture blue first.
            const Rgba& t = texels[i];
            const std::uint8_t bgra[4] = {t[2], t[1], t[0], t[3]};
            std::memcpy(data.getData() + i * 4, bgra, 4);
        }
        return m_pRenderer->createTexture2D(PF_RGBA8_UNORM, 6, side, side, 1, data);
    }

    // Layers go to the material, whose reference frees them. A 2 x 2 layer opaque in one texel (0 bottom left, 1 bottom right, 2 top left, 3 top right).
    Texture* layer(int texel, const Rgba& colour)
    {
        std::vector<Rgba> texels(4, kClear);
        texels[texel] = colour;
        return texture(2, texels);
    }

    Texture* model()
    {
        return texture(2, std::vector<Rgba>(4, kModel));
    }

    // The target's pixel, read through a frame buffer of the test's own.
    Rgba targetPixel(GLint x, GLint y)
    {
        const GLint bound = glValue(GL_FRAMEBUFFER_BINDING);
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_FRAMEBUFFER, reader);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTarget->getDeviceName(), 0);
        Rgba pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
        glDeleteFramebuffers(1, &reader);
        return pixel;
    }

    // The centre of each quadrant: bottom left, bottom right, top left, top right.
    std::vector<Rgba> quadrants()
    {
        return {targetPixel(64, 64), targetPixel(192, 64), targetPixel(64, 192), targetPixel(192, 192)};
    }

    std::unique_ptr<ActorFaceRender> m_pFaceRender;
    std::unique_ptr<Texture> m_pTarget;
};

TEST_F(ActorFaceRenderTest, PaintsTheFiveLayersIntoTheTargetAndGivesTheFrameBackToTheBackBuffer)
{
    // The manager's set-up bound the back buffer last, so it is the current target.
    ASSERT_EQ(targets().getCurrentTarget(), std::uint32_t(RTI_DefaultBackBuffer));
    ASSERT_NE(m_pFaceRender->getMaterial()->getShaderProgram(), nullptr);
    Texture* tattoo = layer(3, kTattoo);
    m_pFaceRender->draw(m_pTarget.get(), model(), layer(0, kEye), layer(1, kMouth), layer(2, kCosmetics), tattoo);

    EXPECT_EQ(glValue(GL_FRAMEBUFFER_BINDING), 0);
    const RenderTarget* backBuffer = targets().findRenderTarget(RTI_DefaultBackBuffer);
    ASSERT_NE(backBuffer, nullptr);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
              (std::vector<GLint>{0, 0, GLint(backBuffer->getWidth()), GLint(backBuffer->getHeight())}));
    EXPECT_EQ(quadrants(), (std::vector<Rgba>{kEye, kMouth, kCosmetics, kTattoo}));
    EXPECT_EQ(m_pFaceRender->getMaterial()->getTexture(3), tattoo);
    // Unit 0 is unbound afterwards.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glValue(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(ActorFaceRenderTest, GivesTheFrameBackToTheCurrentTargetWithItsFullViewport)
{
    ASSERT_NE(makeTarget(40, 30, 20), nullptr);
    targets().beginRenderTarget(40, false, Color(), false, 1.0f, false, 0);
    const GLint targetFrame = glValue(GL_FRAMEBUFFER_BINDING);
    m_pRenderer->setViewport(5, 5, 10, 10);

    m_pFaceRender->setOffset(0, 0);
    m_pFaceRender->draw(m_pTarget.get(), model(), layer(0, kEye), layer(1, kMouth), layer(2, kCosmetics),
                           layer(3, kTattoo));
    EXPECT_EQ(glValue(GL_FRAMEBUFFER_BINDING), targetFrame);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 30, 20}));
    EXPECT_EQ(targets().getCurrentTarget(), 40u);
    EXPECT_EQ(quadrants(), (std::vector<Rgba>{kEye, kMouth, kCosmetics, kTattoo}));
}

TEST_F(ActorFaceRenderTest, ANullLayerLeavesItsUnitEmptyAndStillDraws)
{
    m_pFaceRender->draw(m_pTarget.get(), model(), layer(0, kEye), layer(1, kMouth), nullptr, layer(3, kTattoo));
    EXPECT_EQ(m_pFaceRender->getMaterial()->getTexture(2), nullptr);
    glActiveTexture(GL_TEXTURE2);
    EXPECT_EQ(glValue(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
    // The layers above the empty unit are painted.
    const std::vector<Rgba> painted = quadrants();
    EXPECT_EQ(painted[0], kEye);
    EXPECT_EQ(painted[1], kMouth);
}
}
}
