/*
 * Builds the engine pieces a GUI drawing test needs, draws quads into an offscreen target and
 * reads the pixels and the log back. SetUp creates the singletons and the target TargetId; a test
 * then calls beginTarget, adds quads, renders through the GUI manager and calls readTarget while
 * that target is still bound. Textures made on the way are kept in m_textures until TearDown,
 * which takes everything down in roughly the reverse order.
 */
#include "GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

namespace ZEPH
{
void GUIRenderTest::SetUp()
{
    // Before the media's resource roots, which the root would replace as the current ones.
    m_pRoot = Singleton<Root>::create();
    MediaShaderTest::SetUp();
    // Leaves m_pSystem and m_pGui unset, so tests must check m_pRenderer before they use the GUI.
    if (m_pRenderer == nullptr)
        return;
    Singleton<CameraManager>::create();
    Singleton<SceneManager>::create();
    m_pSystem = Singleton<GUISystem>::create();
    const std::int32_t size = screenSize();
    m_pSystem->SetSizes(std::uint32_t(size), std::uint32_t(size), std::uint32_t(size), std::uint32_t(size));
    m_pGui = Singleton<GUIRenderManager>::create(size, size);
    ASSERT_NE(m_pRenderer->getRenderTargetManager()->createRenderTarget(
                  TargetId, RTCF_Fixed, float(size), float(size), 1, PF_RGBA8_UNORM, PF_UNKNOWN, PF_UNKNOWN,
                  PF_UNKNOWN, true, false, false, false, false),
              nullptr);
}

void GUIRenderTest::TearDown()
{
    // The GUI manager goes first and the current material is cleared next, so that neither still
    // refers to the textures released below. This also runs after a SetUp that stopped early,
    // hence the checks for managers that may not exist.
    Singleton<GUIRenderManager>::destroy();
    m_pGui = nullptr;
    Material::clearCurrent();
    GPUBuffer::flushDelayRelease();
    for (Texture* made : m_textures)
    {
        if (TextureManager* textures = TextureManager::Instance())
            textures->releaseResource(made, false);
    }
    m_textures.clear();
    Singleton<GUISystem>::destroy();
    if (SceneManager* scene = SceneManager::Instance())
        scene->shutdown();
    Singleton<SceneManager>::destroy();
    Singleton<CameraManager>::destroy();
    MediaShaderTest::TearDown();
    Singleton<Root>::destroy();
}

Texture* GUIRenderTest::texture(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& bytes,
                                bool alphaOnly, bool mipmapped)
{
    Buffer data(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(data.getData(), bytes.data(), bytes.size());
    if (!alphaOnly)
    {
        // The device takes RGBA8 bytes blue first, as the image decoder gives them.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            std::swap(data.getData()[i], data.getData()[i + 2]);
    }
    const std::uint32_t usage = 6 | (mipmapped ? Texture::UsageGenerateMipmaps : 0u);
    Texture* made =
        m_pRenderer->createTexture2D(alphaOnly ? PF_A8_UNORM : PF_RGBA8_UNORM, usage, width, height, 1, data);
    // EXPECT with a plain return, because the ASSERT macros return void and cannot be used in a
    // function that returns a value.
    EXPECT_NE(made, nullptr);
    if (made == nullptr)
        return nullptr;
    // Holds the texture for the length of the test; TearDown releases what m_textures lists.
    made->addRef();
    m_textures.push_back(made);
    return made;
}

Texture* GUIRenderTest::plainTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    // Four pixels of four bytes, 16 in all, in RGBA order; texture() does the swap to blue first.
    return texture(2, 2, {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a});
}

void GUIRenderTest::quad(const Rect& area, const ColourRect& colours, Texture* texture0, const Ref<Material>& material,
                         Texture* texture1, const ColourRect& brightness, bool reversed)
{
    // Swapping the x values turns the winding round, which is what face culling looks at: an area
    // from 4 to 28 is then given with left 28 and right 4. Colours and texture coordinates stay
    // with their corners, so the picture is mirrored as well.
    const float left = reversed ? area.right : area.left;
    const float right = reversed ? area.left : area.right;
    m_pGui->AddQuad(Vector3(left, area.top, 0.0f), Vector3(right, area.bottom, 0.0f),
                    Vector3(left, area.bottom, 0.0f), Vector3(right, area.top, 0.0f), Rect(0.0f, 0.0f, 1.0f, 1.0f),
                    colours, brightness, texture0, texture1, material);
}

RenderTarget* GUIRenderTest::beginTarget(const Color& clear)
{
    RenderTargetManager& targets = *m_pRenderer->getRenderTargetManager();
    targets.beginRenderTarget(TargetId, true, clear, true, 1.0f, false, 0);
    return targets.findRenderTarget(TargetId);
}

std::vector<std::uint8_t> GUIRenderTest::readTarget()
{
    const std::int32_t size = screenSize();
    std::vector<std::uint8_t> rgba(std::size_t(size) * size * 4);
    // Reads whatever framebuffer is bound, from the bottom row up. Pixels of four bytes fill each
    // row to the default pack alignment, so the buffer needs no padding.
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return TestSupport::rgbRowsFromTop(rgba, size, size);
}

bool GUIRenderTest::logged(const std::string& text)
{
    const std::vector<std::string> texts = loggedTexts();
    // Matches a whole message, not a part of one.
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
}

