// A textured mesh part on headless Mesa with the media's programs and the actor manager's part
// materials: the mesh writer's panel, drawn by the part's own render over a known background,
// against its golden picture compared by ImageMagick.
//
// To regenerate a golden after a deliberate change of the picture: run the test, look at
// build/tests/client/part/mesh-part-<case>.ppm, and if it is right
//     convert build/tests/client/part/mesh-part-<case>.ppm tests/client/part/golden/mesh-part-<case>.png
#include "client/objectrender/ModelManager.h"
#include "client/objectrender/PartModel.h"
#include "client/part/MeshPartClient.h"
#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/instance/Workspace.h"
#include "logic/world/MapInstance.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/media/shader/MediaSceneTest.h"
#include "tests/support/ClientFlagWorld.h"
#include "tests/support/GoldenImageCompare.h"
#include "tests/support/OffscreenFrame.h"

#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

constexpr std::int32_t Side = 64;
const Color Background(0.25f, 0.5f, 0.75f, 1.0f);

// The media's programs with the engine a part model needs, and a client world whose scene
// holds the mesh parts; the panel mesh as "panel.mesh" in the game folder.
class MeshPartDraw : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        const std::filesystem::path game = gameFolder();
        std::filesystem::copy_file(PELORIN_PANEL_MESH, game / "panel.mesh",
                                   std::filesystem::copy_options::overwrite_existing);
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().meshPartAsyncLoad = false;
        m_pRoot->setClient(true);
        Singleton<MeshManager>::create();
        ActorManager::connectRenderSettings(settings);
        ActorManager* actors = Singleton<ActorManager>::create();
        actors->initActorMaterials();
        actors->initRenderQueues();
        Singleton<ModelManager>::create();
        PartModel::installModelMakers();
        MeshPartClient::registerClass();
        m_world = std::make_unique<ClientFlagWorld>();
        m_world->setSceneManager(&m_sceneManager);
        luaL_dostring(m_world->getLuaState(), "function release_game() end");
        m_map = std::make_unique<MapInstance>(1, m_world.get());
        m_logicScene = m_map->obtainScene();
        MeshPartManager::replace(ZEPH::String((game.string() + "/").c_str()));
    }

    void TearDown() override
    {
        m_pFrame.reset();
        if (m_world != nullptr)
        {
            for (Instance* part : m_parts)
                part->destroy();
            m_sceneManager.processRemoveList();
            m_sceneManager.releaseScene(m_logicScene);
            m_map.reset();
            m_world.reset();
            MeshPartManager::destroy();
        }
        if (m_pPaint != nullptr)
            TextureManager::Instance()->releaseResource(m_pPaint, false);
        Singleton<ModelManager>::destroy();
        Singleton<ActorManager>::destroy();
        Singleton<MeshManager>::destroy();
        MediaSceneTest::TearDown();
    }

    // A panel part at the origin set up by before, then given its mesh.
    MeshPartClient* addPanel(void (*before)(MeshPartClient&))
    {
        auto* part = dynamic_cast<MeshPartClient*>(Instance::createInstance("MeshPart"));
        m_parts.push_back(part);
        part->setNetworkOwner(BasePart::NoOwner);
        before(*part);
        part->setParent(m_logicScene->getRoot());
        part->setMesh("panel.mesh");
        return part;
    }

    // Two texels side by side, orange and green (the green at a quarter alpha, which an opaque
    // draw does not show), filtered across the panel.
    void paint(PartModel& model)
    {
        // The texture's bytes are blue, green, red, alpha.
        const std::uint8_t bgra[8] = {0, 140, 255, 255, 60, 190, 40, 64};
        Buffer pixels(sizeof(bgra));
        std::memcpy(pixels.getData(), bgra, sizeof(bgra));
        m_pPaint = TextureManager::Instance()->createManual("MeshPartDraw_paint", Texture::TT_2D, PF_RGBA8_UNORM, 6, 2,
                                                            1, 1, 1, pixels, true);
        ASSERT_NE(m_pPaint, nullptr);
        model.getMesh()->getSubMesh(0)->setTexture(0, m_pPaint);
        for (Renderable* renderable : model.getEntity()->getRenderables())
            renderable->getMaterial()->setTexture(0, m_pPaint);
    }

    std::vector<std::uint8_t> drawFrame()
    {
        m_pFrame->begin(Background.r, Background.g, Background.b, Background.a);
        m_pRenderer->restoreDefaultStates();
        m_pFrame->bind();
        m_pScene->renderScene();
        return m_pFrame->read();
    }

    void expectPanel(void (*before)(MeshPartClient&), const std::string& name)
    {
        TestSupport::aimMainCamera(*m_pScene->getMainCamera(), Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f),
                                   0.9f, 100.0f, Side);
        m_pFrame = std::make_unique<TestSupport::OffscreenFrame>(Side);
        MeshPartClient* part = addPanel(before);
        PartModel* model = part->getPartModel();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->isEntityBuilt());
        paint(*model);
        part->render(m_pScene->getMainCamera(), 0.0f);
        EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_MESH_PART_GOLDENS) + "/mesh-part-" + name + ".png",
                                               std::string(PELORIN_MESH_PART_DRAWN) + "/mesh-part-" + name + ".ppm",
                                               TestSupport::rgbRowsFromTop(drawFrame(), Side, Side), Side, Side, "3%",
                                               20));
    }

    Texture* m_pPaint = nullptr;
    std::unique_ptr<TestSupport::OffscreenFrame> m_pFrame;
    InstanceTest::PlainSceneManager m_sceneManager;
    std::unique_ptr<World> m_world;
    std::unique_ptr<MapInstance> m_map;
    Scene* m_logicScene = nullptr;
    std::vector<Instance*> m_parts;
};
}

TEST_F(MeshPartDraw, APanelDrawnOpaque)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    expectPanel([](MeshPartClient&) {}, "opaque");
}
}
