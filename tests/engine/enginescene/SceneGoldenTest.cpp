// Three flat-coloured cubes from the mesh writer placed in an engine scene and drawn on headless
// Mesa through the scene's per-frame pass and the scene manager's passes: a red one in view, a
// green one in view but beyond its view distance, a blue one outside the frustum. The pixel at
// each centre, projected with glm, shows the red cube's colour and the background for the others.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build/tests/engine/enginescene/three-cubes.ppm, and if it is right
//     convert build/tests/engine/enginescene/three-cubes.ppm tests/engine/enginescene/golden/three-cubes.png
#include "tests/engine/enginescene/SceneTestSupport.h"
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/enginescene/StaticMeshObject_Normal.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <filesystem>
#include <fstream>

namespace ZEPH
{
namespace
{
constexpr std::int32_t kSide = 128;
constexpr int kMostDifferingPixels = 40;
constexpr float kFovRadians = 0.8f;
const glm::vec3 kEye{0.0f, 2.0f, 10.0f};
const glm::vec3 kTarget{0.0f, 0.0f, 0.0f};
const Color kBackground(0.25f, 0.5f, 0.75f, 1.0f);

struct Cube
{
    const char* name;
    glm::vec3 centre;
    std::uint8_t colour[4];
};
// In view; in view but 200 units away (view distance 128); beside the camera, outside the view.
const Cube kCubes[] = {
    {"red", {0.0f, 0.0f, 0.0f}, {230, 40, 40, 255}},
    {"green", {0.0f, 0.0f, -200.0f}, {40, 230, 40, 255}},
    {"blue", {30.0f, 0.0f, 10.0f}, {40, 40, 230, 255}},
};

glm::ivec2 projected(const glm::vec3& point)
{
    return TestSupport::projectedPixel(kEye, kTarget, kFovRadians, 500.0f, kSide, point);
}

class SceneGolden : public MediaShaderTest
{
protected:
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        const std::string game = ResourceRootPaths::current()->getGamePath().c_str();
        std::filesystem::create_directories(game + "/mesh");
        // One mesh file a cube: the entities' materials are made per mesh.
        for (const Cube& cube : kCubes)
            std::ofstream(game + "/mesh/cube_" + cube.name + ".mesh", std::ios::binary)
                << fileBytes(PELORIN_SCENE_GOLDEN_CUBE);
        m_pRoot->getRenderSettings().setDeferredRendering(false);
        Singleton<MeshManager>::create();
        m_pScene = Singleton<SceneManager>::create();
        ASSERT_TRUE(m_pScene->initialize());
        ActorManager* actors = Singleton<ActorManager>::create();
        ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), Vector3(kEye.x, kEye.y, kEye.z),
                                   Vector3(kTarget.x, kTarget.y, kTarget.z), kFovRadians, 500.0f, kSide);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(kSide);
    }

    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            m_pEngineScene.reset();
            for (Texture*& texture : m_colours)
                if (texture != nullptr)
                    TextureManager::Instance()->releaseResource(texture, false);
            Singleton<ActorManager>::destroy();
            Material::clearCurrent();
            m_pScene->shutdown();
            Singleton<SceneManager>::destroy();
            Singleton<CameraManager>::destroy();
            Singleton<MeshManager>::destroy();
            m_pFrame.reset();
        }
        MediaShaderTest::TearDown();
        Singleton<Root>::destroy();
    }

    // The cubes placed and prepared, each painted its colour.
    void placeCubes()
    {
        m_pEngineScene = std::make_unique<TestScene>("", "golden", 0.0f);
        m_pEngineScene->factory = [](Scene* owner, std::uint32_t) -> GameObject* {
            return new StaticMeshObject_Normal(owner);
        };
        std::size_t i = 0;
        for (const Cube& cube : kCubes)
        {
            auto* object = static_cast<StaticMeshObject_Normal*>(m_pEngineScene->createGameObject(1));
            object->setName(cube.name);
            object->setResource(String("cube_") + cube.name + ".mesh");
            object->setPosition(Vector3(cube.centre.x, cube.centre.y, cube.centre.z));
            object->prepare();
            ASSERT_TRUE(object->isPrepared()) << cube.name;
            m_pEngineScene->addUnzonedGameObject(object);
            // The texture's bytes are blue, green, red, alpha.
            Buffer pixel(4);
            const std::uint8_t bgra[4] = {cube.colour[2], cube.colour[1], cube.colour[0], cube.colour[3]};
            std::memcpy(pixel.getData(), bgra, 4);
            m_colours[i] = TextureManager::Instance()->createManual(String("SceneGolden_") + cube.name, Texture::TT_2D,
                                                                   PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
            object->getMesh()->getSubMesh(0)->setTexture(0, m_colours[i]);
            for (Renderable* renderable : object->getMainEntity()->getRenderables())
                renderable->getMaterial()->setTexture(0, m_colours[i]);
            m_objects[i++] = object;
        }
    }

    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(kBackground.r, kBackground.g, kBackground.b, kBackground.a);
        m_pRenderer->restoreDefaultStates();
        m_pScene->setCurrentScene(m_pEngineScene.get());
        m_pScene->updateScene();
        m_pFrame->bind();
        m_pScene->renderScene();
        m_pScene->setCurrentScene(nullptr);
        return m_pFrame->read();
    }

    static const std::uint8_t* pixelAt(const std::vector<std::uint8_t>& rgba, glm::ivec2 at)
    {
        return &rgba[(std::size_t(at.y) * kSide + at.x) * 4];
    }
    static bool isBackground(const std::uint8_t* pixel)
    {
        const float expected[3] = {kBackground.r, kBackground.g, kBackground.b};
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(pixel[c]) - int(expected[c] * 255.0f + 0.5f)) > 2)
                return false;
        return true;
    }

    Root* m_pRoot = nullptr;
    SceneManager* m_pScene = nullptr;
    std::unique_ptr<TestScene> m_pEngineScene;
    StaticMeshObject_Normal* m_objects[3] = {};
    Texture* m_colours[3] = {};
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
};
}

TEST_F(SceneGolden, OnlyTheCubeInViewAndWithinItsDistanceIsDrawn)
{
    if (m_pRenderer == nullptr)
        GTEST_SKIP() << "no GL context";
    placeCubes();
    const std::vector<std::uint8_t> rgba = drawFrame();

    const std::uint8_t* red = pixelAt(rgba, projected(kCubes[0].centre));
    EXPECT_GT(int(red[0]), int(red[1]) + 40) << int(red[0]) << " " << int(red[1]) << " " << int(red[2]);
    EXPECT_GT(int(red[0]), int(red[2]) + 40);
    const glm::ivec2 far = projected(kCubes[1].centre);
    ASSERT_TRUE(far.x >= 0 && far.x < kSide && far.y >= 0 && far.y < kSide);
    EXPECT_TRUE(isBackground(pixelAt(rgba, far)));
    const glm::ivec2 aside = projected(kCubes[2].centre);
    EXPECT_FALSE(aside.x >= 0 && aside.x < kSide && aside.y >= 0 && aside.y < kSide) << "the blue cube lies outside";
    int greenOrBlue = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        greenOrBlue += (rgba[i + 1] > rgba[i] + 60 && rgba[i + 1] > rgba[i + 2]) || rgba[i + 2] > 240 ? 1 : 0;
    EXPECT_EQ(greenOrBlue, 0);

    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_SCENE_GOLDENS) + "/three-cubes.png",
                                           std::string(PELORIN_SCENE_DRAWN) + "/three-cubes.ppm",
                                           TestSupport::rgbRowsFromTop(rgba, kSide, kSide), kSide, kSide, "3%",
                                           kMostDifferingPixels));
}
}
