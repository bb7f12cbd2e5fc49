// A point light's icon and a selected sound node's icon in an editor world, drawn by the tess
// manager's standard passes on the surfaceless frame buffer and seen from above and aside,
// against their golden picture. Both quads turn to the camera about its up, which a fixed-yaw
// camera keeps as the world's, so seen from above they lean back. The point light's icon is drawn
// opaque, its transparent ground black; the selected one is blended over the frame. The icons
// are pictures the test writes into the game folder under the names the nodes load.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/nodes/<name>.ppm, and if it is right
//     convert build-sanitize/tests/client/nodes/<name>.ppm tests/client/nodes/golden/<name>.png
#include "tests/engine/guirender/GUIRenderTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

#include "client/light/LightClient.h"
#include "client/nodes/AudioNodeClient.h"
#include "engine/config/GlobalProperty.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/scene/Camera.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/World.h"

#include <GLES3/gl3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
constexpr std::int32_t kSide = 96;
// A ring of the colour on a transparent ground, RGBA rows from the top.
std::vector<std::uint8_t> ringIcon(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    constexpr int side = 32;
    std::vector<std::uint8_t> pixels(std::size_t(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const int dx = x * 2 - (side - 1);
            const int dy = y * 2 - (side - 1);
            const int distance = dx * dx + dy * dy;
            // The ring, and a bar in its upper left quarter that shows which way up and which way
            // round the picture is drawn: the icons are drawn mirrored across.
            const bool ring = distance <= 30 * 30 && distance >= 20 * 20;
            const bool bar = dx < -2 && dx > -14 && dy < 0 && dy > -20;
            if (!ring && !bar)
                continue;
            std::uint8_t* pixel = &pixels[(std::size_t(y) * side + x) * 4];
            pixel[0] = r;
            pixel[1] = g;
            pixel[2] = b;
            pixel[3] = 255;
        }
    return pixels;
}

class NodeIconGoldenTest : public ZEPH::GUIRenderTest
{
protected:
    std::int32_t screenSize() const override { return kSide; }

    void SetUp() override
    {
        GUIRenderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        ZEPH::ImageCodec::registerCodecs();
        writeIcon("Media/Neccessary/Light/light-point.png", ringIcon(250, 210, 40));
        writeIcon("sound.png", ringIcon(60, 200, 240));
        ZEPH::Singleton<ZEPH::GlobalProperty>::replace(true);
        m_pTess = ZEPH::Singleton<ZEPH::TessManager>::create();
        m_pTess->initRenderQueues();
        registerLogicInstanceClasses();
        m_pWorld = std::make_unique<World>();
        m_pWorld->setEditorType(2);
        // Above the icons and to their side, looking down at them.
        ZEPH::Camera& camera = *ZEPH::Camera::getActiveCamera();
        camera.setPosition(ZEPH::Vector3(2.0f, 2.5f, -4.0f));
        camera.setDirection(ZEPH::Vector3(-2.0f, -2.5f, 4.0f).normalisedCopy());
        camera.setUp(ZEPH::Vector3(0.0f, 1.0f, 0.0f));
        camera.setFov(0.6f);
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.setWidth(kSide);
        camera.setHeight(kSide);
        camera.setAspectRatio(1.0f);
        camera.update();
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            m_pWorld.reset();
            ZEPH::Singleton<ZEPH::TessManager>::destroy();
            ZEPH::Singleton<ZEPH::GlobalProperty>::destroy();
            ZEPH::ImageCodec::unregisterCodecs();
        }
        GUIRenderTest::TearDown();
    }

    void writeIcon(const std::string& name, const std::vector<std::uint8_t>& rgba) const
    {
        const std::string path = gameFolder() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ZEPH::Image image(rgba.data(), 32, 32, 1, ZEPH::PF_RGBA8_UNORM);
        ASSERT_TRUE(image.saveToFile(path.c_str(), ZEPH::IF_PNG));
    }

    // The frame's standard renderables through their passes onto a grey-green ground, as RGB
    // rows from the top.
    std::vector<std::uint8_t> drawFrame()
    {
        beginTarget(ZEPH::Color(0.3f, 0.4f, 0.35f, 1.0f));
        for (ZEPH::StandardRenderQueue* queue : m_pTess->getRenderQueues().standard)
            if (queue != nullptr)
                queue->render(0, nullptr);
        std::vector<std::uint8_t> rgb = readTarget();
        for (ZEPH::StandardRenderQueue* queue : m_pTess->getRenderQueues().standard)
            if (queue != nullptr)
                queue->clearRenderables();
        return rgb;
    }

    ::testing::AssertionResult matches(const std::string& name, const std::vector<std::uint8_t>& rgb) const
    {
        return TestSupport::matchesGolden(std::string(PELORIN_NODE_ICON_GOLDENS) + "/" + name + ".png",
                                          std::string(PELORIN_NODE_ICON_DRAWN) + "/" + name + ".ppm", rgb, kSide,
                                          kSide, "3%", 20);
    }

    ZEPH::TessManager* m_pTess = nullptr;
    std::unique_ptr<World> m_pWorld;
};
}

TEST_F(NodeIconGoldenTest, APointLightAndASelectedSoundNodeFacingTheCamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    LightClient light;
    light.setLightType(PointLight);
    light.setPosition(ZEPH::Vector3(-0.7f, 0.0f, 0.0f));
    AudioNodeClient sound;
    sound.setPosition(ZEPH::Vector3(0.7f, 0.0f, 0.0f));
    sound.setIsSelectInEditor(true);
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    light.render(camera, 0.0f);
    sound.render(camera, 0.0f);
    ASSERT_NE(light.getIcon(), nullptr);
    ASSERT_NE(sound.getIcon(), nullptr);
    EXPECT_EQ(sound.getIcon()->kind, 4);
    EXPECT_TRUE(matches("point-light-and-selected-sound", drawFrame()));
    light.markRemoved();
    sound.markRemoved();
}

// Without a picture to judge: what the frame's passes would draw must not hold an icon that went.
TEST_F(NodeIconGoldenTest, AnIconRebuiltOrDestroyedWithinAFrameLeavesTheFramesPasses)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const auto& passes = m_pTess->getRenderQueues().standard;
    ASSERT_NE(passes[0], nullptr);
    ASSERT_NE(passes[4], nullptr);
    AudioNodeClient sound;
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    sound.render(camera, 0.0f);
    ASSERT_EQ(passes[0]->getRenderables().size(), 1u);
    sound.setIsSelectInEditor(true);
    sound.render(camera, 0.0f);
    EXPECT_TRUE(passes[0]->getRenderables().empty());
    ASSERT_EQ(passes[4]->getRenderables().size(), 1u);
    EXPECT_EQ(passes[4]->getRenderables().front(), sound.getIcon());
    {
        LightClient light;
        light.setLightType(PointLight);
        light.render(camera, 0.0f);
        EXPECT_EQ(passes[0]->getRenderables().size(), 1u);
        light.markRemoved();
    }
    EXPECT_TRUE(passes[0]->getRenderables().empty());
    drawFrame();
    sound.markRemoved();
}

TEST_F(NodeIconGoldenTest, AnIconHoldsOneReferenceToItsPictureAndGivesItBack)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    ZEPH::TextureManager& textures = *ZEPH::TextureManager::Instance();
    const ZEPH::String pointIcon = "Media/Neccessary/Light/light-point.png";
    {
        AudioNodeClient sound;
        for (bool selected : {false, true, false, true})
        {
            sound.setIsSelectInEditor(selected);
            sound.render(camera, 0.0f);
        }
        ASSERT_NE(sound.getIcon()->texture, nullptr);
        EXPECT_EQ(sound.getIcon()->texture->getRefCount(), 1);
        sound.markRemoved();
    }
    EXPECT_EQ(textures.getByName("sound.png"), nullptr);

    LightClient light;
    light.setLightType(PointLight);
    light.render(camera, 0.0f);
    ASSERT_NE(textures.getByName(pointIcon), nullptr);
    light.setLightType(SpotLight);
    EXPECT_EQ(textures.getByName(pointIcon), nullptr) << "given back when the type changed";
    light.setLightType(PointLight);
    EXPECT_EQ(light.getIcon()->texture->getRefCount(), 1);
    light.markRemoved();
    drawFrame();
}
}
