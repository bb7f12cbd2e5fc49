// A textured mesh part on headless Mesa with the media's programs and the actor manager's part
// materials: the mesh writer's panel, drawn by the part's own render over a known background
// opaque, with its texture's alpha and cut by its discard alpha, against golden pictures compared
// by ImageMagick.
//
// To regenerate a golden <name> after a deliberate change of the picture: run the test, look at
// build/tests/client/part/<name>.ppm, and if it is right
//     convert build/tests/client/part/<name>.ppm tests/client/part/golden/<name>.png
#include "client/objectrender/ModelManager.h"
#include "client/part/MeshPartClient.h"
#include "logic/csg/MeshPartManager.h"
#include "logic/instance/Workspace.h"
#include "logic/world/MapInstance.h"
#include "tests/client/objectrender/PartModelSceneTest.h"
#include "tests/logic/instance/PlainSceneManager.h"
#include "tests/support/ClientFlagWorld.h"

#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

// Orange and opaque, then green at a quarter alpha, which an opaque draw does not show.
constexpr std::uint8_t OrangeFaintGreen[8] = {0, 140, 255, 255, 60, 190, 40, 64};

// The model manager with the part-model makers and a client world whose scene holds the mesh
// parts.
class MeshPartDraw : public PartModelSceneTest
{
protected:
    void SetUp() override
    {
        PartModelSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        m_pRoot->setClient(true);
        Singleton<ModelManager>::create();
        PartModel::installModelMakers();
        MeshPartClient::registerClass();
        m_world = std::make_unique<ClientFlagWorld>();
        m_world->setSceneManager(&m_sceneManager);
        luaL_dostring(m_world->getLuaState(), "function release_game() end");
        m_map = std::make_unique<MapInstance>(1, m_world.get());
        m_logicScene = m_map->obtainScene();
        MeshPartManager::replace(ZEPH::String((gameFolder() + "/").c_str()));
    }

    void TearDown() override
    {
        if (m_world != nullptr)
        {
            for (Instance* part : m_parts)
                part->destroy();
            m_sceneManager.processRemoveList();
            m_sceneManager.releaseScene(m_logicScene);
            m_map.reset();
            m_world.reset();
            MeshPartManager::destroy();
            Singleton<ModelManager>::destroy();
        }
        PartModelSceneTest::TearDown();
    }

    // A panel part at the origin set up by before, then given the panel under the mesh name: a
    // name of its own keeps it off another part's template.
    MeshPartClient* addPanel(void (*before)(MeshPartClient&), const std::string& mesh)
    {
        copyToGame(PELORIN_PANEL_MESH, mesh);
        auto* part = dynamic_cast<MeshPartClient*>(Instance::createInstance("MeshPart"));
        m_parts.push_back(part);
        part->setNetworkOwner(BasePart::NoOwner);
        before(*part);
        part->setParent(m_logicScene->getRoot());
        part->setMesh(mesh.c_str());
        return part;
    }

    InstanceTest::PlainSceneManager m_sceneManager;
    std::unique_ptr<World> m_world;
    std::unique_ptr<MapInstance> m_map;
    Scene* m_logicScene = nullptr;
    std::vector<Instance*> m_parts;
};
}

// Opaque, the faint green half draws as solid as the orange; with the texture's alpha on, a part
// of alpha 0.95 lets the background through the green; a discard alpha of one half cuts the green
// away, with a hard edge where the filtered alpha crosses it.
TEST_F(MeshPartDraw, APanelDrawnByItsAlphaValues)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAt(Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f));
    struct Case
    {
        const char* golden;
        void (*before)(MeshPartClient&);
    } const cases[] = {
        {"mesh-part-opaque", [](MeshPartClient&) {}},
        {"mesh-part-texture-alpha",
         [](MeshPartClient& part) {
             part.setAlpha(0.95f);
             part.setUseTextureAlpha(true);
         }},
        {"mesh-part-discard-alpha",
         [](MeshPartClient& part) {
             part.setUseTextureAlpha(true);
             part.setDiscardAlpha(0.5f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.golden);
        MeshPartClient* part = addPanel(c.before, std::string(c.golden) + ".mesh");
        PartModel* model = part->getPartModel();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->isEntityBuilt());
        paint(*model, OrangeFaintGreen);
        part->render(m_pScene->getMainCamera(), 0.0f);
        EXPECT_TRUE(frameMatches(std::string(PELORIN_MESH_PART_GOLDENS) + "/" + c.golden + ".png",
                                 std::string(PELORIN_MESH_PART_DRAWN) + "/" + c.golden + ".ppm"));
    }
}
}
