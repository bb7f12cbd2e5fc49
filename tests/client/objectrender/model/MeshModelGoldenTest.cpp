// A mesh item from the mesh writer (a sword) drawn by one mesh model in one frame: in the world
// through the render queue "Scene" and in the first-person hand through "FPV", on headless Mesa
// through the scene manager's passes, against its golden picture.
//
// To write the golden again after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/objectrender/model/mesh-item.ppm, and if it is right
//     convert <that file> tests/client/objectrender/model/golden/mesh-item.png
#include "client/objectrender/model/MeshModel.h"
#include "tests/media/shader/MediaShaderTest.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
constexpr std::int32_t MeshSide = 128;
constexpr float Fov = 0.8f;

ZEPH::Matrix4 turned(float yaw, float roll, const ZEPH::Vector3& at)
{
    ZEPH::Matrix4 m;
    m.makeRotationYawPitchRoll(yaw, 0.0f, roll);
    m.setTranslation(at);
    return m;
}

bool holdsAll(const ZEPH::RenderQueue* queue, const ZEPH::ModelEntity& entity)
{
    const auto& held = queue->getRenderables();
    return !entity.getRenderables().empty() &&
           std::all_of(entity.getRenderables().begin(), entity.getRenderables().end(), [&](ZEPH::Renderable* r) {
               return std::find(held.begin(), held.end(), r) != held.end();
           });
}

class MeshModelGolden : public ZEPH::MediaShaderTest
{
protected:
    void SetUp() override
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        MediaShaderTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        std::ifstream mesh(PELORIN_MESH_ITEM, std::ios::binary);
        std::ofstream(gameFolder() + "/sword.mesh", std::ios::binary)
            << std::string(std::istreambuf_iterator<char>(mesh), {});
        root->getRenderSettings().setDeferredRendering(false);
        ZEPH::Singleton<ZEPH::MeshManager>::create();
        scene = ZEPH::Singleton<ZEPH::SceneManager>::create();
        ASSERT_TRUE(scene->initialize());
        ZEPH::ActorManager* actors = ZEPH::Singleton<ZEPH::ActorManager>::create();
        ZEPH::ActorManager::connectRenderSettings(root->getRenderSettings());
        actors->initActorMaterials();
        actors->initRenderQueues();
        TestSupport::aimMainCamera(*scene->getMainCamera(), ZEPH::Vector3(0.0f, 1.0f, 6.0f),
                                   ZEPH::Vector3(0.0f, 0.6f, 0.0f), Fov, 100.0f, MeshSide);
        frame = std::make_unique<TestSupport::OffscreenFrame>(MeshSide);
    }
    void TearDown() override
    {
        if (m_pRenderer != nullptr)
        {
            if (steel != nullptr)
                ZEPH::TextureManager::Instance()->releaseResource(steel, false);
            ZEPH::Singleton<ZEPH::ActorManager>::destroy();
            ZEPH::Material::clearCurrent();
            scene->shutdown();
            ZEPH::Singleton<ZEPH::SceneManager>::destroy();
            ZEPH::Singleton<ZEPH::CameraManager>::destroy();
            ZEPH::Singleton<ZEPH::MeshManager>::destroy();
            frame.reset();
        }
        MediaShaderTest::TearDown();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // Both entities painted one flat steel colour.
    void paint(const QUADRON::MeshModel& model)
    {
        const std::uint8_t bgra[4] = {200, 180, 150, 255};
        ZEPH::Buffer pixel(4);
        std::memcpy(pixel.getData(), bgra, 4);
        steel = ZEPH::TextureManager::Instance()->createManual("MeshModelGolden_steel", ZEPH::Texture::TT_2D,
                                                              ZEPH::PF_RGBA8_UNORM, 6, 1, 1, 1, 1, pixel, true);
        for (const ZEPH::ModelEntity* entity : {model.getWorldEntity(), model.getHandEntity()})
            for (ZEPH::Renderable* renderable : entity->getRenderables())
                renderable->getMaterial()->setTexture(0, steel);
    }

    ZEPH::Root* root = nullptr;
    ZEPH::SceneManager* scene = nullptr;
    ZEPH::Texture* steel = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> frame;
};

TEST_F(MeshModelGolden, OneModelDrawsTheWorldAndTheHandThroughTheirOwnQueues)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL() << "no GL context";
    QUADRON::MeshModel model("sword.mesh");
    ASSERT_NE(model.getWorldEntity(), nullptr);
    ASSERT_FALSE(model.getWorldEntity()->getRenderables().empty());
    paint(model);
    ZEPH::Camera* camera = scene->getMainCamera();

    frame->begin(0.2f, 0.3f, 0.4f, 1.0f);
    m_pRenderer->restoreDefaultStates();
    // The world sword lies turned on the left; the hand's stands at the right, in view space.
    model.render(0xFF606060u, turned(0.7f, 0.9f, ZEPH::Vector3(-1.2f, 0.4f, 0.0f)), camera, false, false, false);
    model.render(0xFF704828u, turned(-0.5f, -0.3f, ZEPH::Vector3(0.7f, -0.9f, -3.0f)), camera, true, false, true);
    const ZEPH::RenderQueue* world = scene->getRenderQueue("Scene");
    const ZEPH::RenderQueue* hand = scene->getRenderQueue("FPV");
    EXPECT_TRUE(holdsAll(world, *model.getWorldEntity()));
    EXPECT_TRUE(holdsAll(hand, *model.getHandEntity()));
    EXPECT_FALSE(holdsAll(world, *model.getHandEntity()));
    EXPECT_FALSE(holdsAll(hand, *model.getWorldEntity()));
    // The scene's first-person pass draws into the current render target's own depth, not into
    // this test's frame: its queue is drawn here once the scene passes are done.
    ZEPH::RenderQueue* handQueue = scene->getRenderQueue("FPV");
    const std::vector<ZEPH::Renderable*> handDraws = handQueue->getRenderables();
    handQueue->clearRenderables();
    frame->bind();
    scene->renderScene();
    for (ZEPH::Renderable* renderable : handDraws)
        handQueue->addRenderable(renderable);
    frame->bind();
    handQueue->renderQueue(false);
    handQueue->clearRenderables();

    const std::vector<std::uint8_t> rgb = TestSupport::rgbRowsFromTop(frame->read(), MeshSide, MeshSide);
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_MESH_GOLDENS) + "/mesh-item.png",
                                           std::string(PELORIN_MESH_DRAWN) + "/mesh-item.ppm", rgb, MeshSide, MeshSide, "2%",
                                           16));
}
}
