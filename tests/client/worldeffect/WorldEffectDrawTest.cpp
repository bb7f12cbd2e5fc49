// A world effect drawn on headless Mesa by the scene's effect queue: a single 16 x 16 billboard
// placed by addSimpleEffect, seen from above by the active camera, one world unit a pixel.
#include "tests/engine/effect/EffectQuadFixture.h"

#include "client/worldeffect/WorldEffectManager.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/resource/ResourceRootPaths.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace WorldEffectDrawTest
{
namespace
{
using ZEPH::Vector3;

const Vector3 CameraPlace{0.0f, 10.0f, 0.0f};

// Adds a scene, an active camera and the world-effect manager to the quad fixture. Without a
// renderer SetUp stops early and m_pScene stays null, which TearDown takes as the sign that none
// of these were made.
class WorldEffectDraw : public ZEPH::EffectQuadFixture
{
protected:
    void SetUp() override
    {
        EffectQuadFixture::SetUp();
        if (m_pRenderer == nullptr)
            return;
        m_pScene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        ASSERT_TRUE(m_pScene->initialize());
        m_pManager->unInitRenderer();
        m_pManager->initRenderer();
        ZEPH::CameraMain* camera = m_pScene->getMainCamera();
        ASSERT_NE(camera, nullptr);
        camera->setProjectionMode(ZEPH::Camera::Orthographic);
        // The orthographic size is half the view's height, so the view spans Height world units
        // over Height pixels; the aspect ratio gives the same scale across.
        camera->setOrthographicSize(Height / 2.0f);
        camera->setAspectRatio(static_cast<float>(Width) / static_cast<float>(Height));
        camera->setNearClip(0.1f);
        camera->setFarClip(100.0f);
        camera->setPosition(CameraPlace);
        camera->setDirection({0.0f, -1.0f, 0.0f});
        // The camera looks along -y, so its up vector has to lie in the ground plane; -z puts
        // smaller z higher on the screen.
        camera->setUp({0.0f, 0.0f, -1.0f});
        camera->update();
        camera->setActive();
        m_pEffects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();

        const std::string billBoard = EffectBytes().floats({16, 16, 0.5f, 0.5f, 0}).u8(0).str();
        const std::filesystem::path game = ZEPH::ResourceRootPaths::current()->getGamePath().c_str();
        std::filesystem::create_directories(game);
        std::ofstream(game / "glow.effect", std::ios::binary) << effectFile({{1, billBoard}}, false);
    }
    void TearDown() override
    {
        if (m_pScene != nullptr)
        {
            // Users go before what they use: world effects, then effect systems, then the scene
            // and its cameras, all before the base fixture ends the renderer.
            ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
            ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
            m_pScene->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
        }
        EffectQuadFixture::TearDown();
    }

    // The world effects' frame, then the effect queue drawn over a cleared target; the pixels
    // that differ from the clear colour, as a box of columns and rows (bottom row 0).
    struct Drawn
    {
        int count = 0;
        // The box starts inside out, so the first drawn pixel sets all four edges; if nothing is
        // drawn, right and top stay -1.
        int left = Width, right = -1, bottom = Height, top = -1;
    };
    Drawn drawFrame(const Vector3& cameraPosition)
    {
        m_pEffects->renderWorldEffects(1.0f, 16, cameraPosition);
        m_pRenderer->setViewport(0, 0, Width, Height);
        m_pRenderer->clear(ZEPH::Renderer::ClearColor{ZEPH::Color(0.25f, 0.5f, 0.75f, 1.0f)}, true, true, false);
        m_pScene->getRenderQueue("Effect")->renderQueue(false);
        m_pManager->prepareRenderLists();
        ZEPH::Buffer pixels;
        EXPECT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, pixels));
        // The clear colour in bytes: 0.25 * 255 = 63.75 gives 64, 127.5 gives 128 and 191.25 gives
        // 191. The comparison allows a difference of one for rounding and leaves alpha out.
        const std::uint8_t clear[3] = {64, 128, 191};
        Drawn drawn;
        for (int row = 0; row < Height; ++row)
        {
            for (int column = 0; column < Width; ++column)
            {
                const std::uint8_t* pixel = pixels.getData() + (row * Width + column) * 4;
                bool background = true;
                for (int channel = 0; channel < 3; ++channel)
                    background = background && std::abs(int(pixel[channel]) - int(clear[channel])) <= 1;
                if (background)
                    continue;
                ++drawn.count;
                drawn.left = std::min(drawn.left, column);
                drawn.right = std::max(drawn.right, column);
                drawn.bottom = std::min(drawn.bottom, row);
                drawn.top = std::max(drawn.top, row);
            }
        }
        return drawn;
    }

    ZEPH::SceneManager* m_pScene = nullptr;
    QUADRON::WorldEffectManager* m_pEffects = nullptr;
};

TEST_F(WorldEffectDraw, TheBillboardIsDrawnAtItsPlaceAndNotBeyondTheVisualDistance)
{
    FAIL_WITHOUT_DISPLAY();
    QUADRON::SimpleEffect* effect =
        m_pEffects->addSimpleEffect("glow.effect", Vector3(8, 0, -4), 0, 0, 0, -1, Vector3(1, 1, 1), "g", false);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->mEffect, nullptr);

    // Screen right is +x, screen up is -z: the centre (8, -4) lands on column 32 + 8, row 24 + 4,
    // and the quad covers 16 pixels each way around it.
    const Drawn near = drawFrame(CameraPlace);
    // The quad reaches 8 pixels either side of its centre: columns 40 - 8 = 32 to 47, rows 28 - 8
    // = 20 to 35.
    EXPECT_EQ(near.count, 16 * 16);
    EXPECT_EQ(near.left, 32);
    EXPECT_EQ(near.right, 47);
    EXPECT_EQ(near.bottom, 20);
    EXPECT_EQ(near.top, 35);

    // Only the position handed to the world effects changes; the scene camera stays, so the quad
    // would still be in view if it were drawn. The distance to the effect grows from about 13.4 to
    // about 53.1 units.
    const Drawn far = drawFrame(Vector3(60, 10, 0));
    EXPECT_EQ(far.count, 0) << "beyond the visual distance the effect is not drawn";
    // The frame out of range must not have removed the record: it is drawn again as soon as the
    // position is near.
    EXPECT_EQ(drawFrame(CameraPlace).count, 16 * 16);
}
}
}
