// Part models on headless Mesa with the media's programs and the actor manager's part
// materials: the depth writes of their materials, which exist only with a renderer.
#include "client/objectrender/PartModel.h"
#include "tests/media/shader/MediaSceneTest.h"

#include "engine/actor/ActorManager.h"
#include "engine/model/Mesh.h"
#include "engine/model/MeshManager.h"
#include "engine/model/ModelEntity.h"
#include "engine/rendercore/Material.h"

#include <filesystem>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

// The media's programs, the root and scene manager, the mesh manager, and the actor manager's
// part materials; the project's panel mesh as "a/b.mesh" in the game folder.
class PartModelDraw : public MediaSceneTest
{
protected:
    void SetUp() override
    {
        MediaSceneTest::SetUp();
        if (m_pScene == nullptr)
            return;
        const std::filesystem::path game = gameFolder();
        std::filesystem::create_directories(game / "a");
        std::filesystem::copy_file(PELORIN_PART_MESH, game / "a" / "b.mesh",
                                   std::filesystem::copy_options::overwrite_existing);
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().meshPartAsyncLoad = false;
        Singleton<MeshManager>::create();
        ActorManager::connectRenderSettings(settings);
        Singleton<ActorManager>::create()->initActorMaterials();
    }

    void TearDown() override
    {
        Singleton<ActorManager>::destroy();
        Singleton<MeshManager>::destroy();
        MediaSceneTest::TearDown();
    }
};
}

TEST_F(PartModelDraw, AMaterialWritesDepthFromAlphaNineTenthsOn)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    struct Case
    {
        float alpha;
        bool writesDepth;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.95f, true}, Case{0.9f, true}, Case{0.85f, false}})
    {
        SCOPED_TRACE(c.alpha);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, c.alpha, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        const Ref<Material>& material = model.getPartMaterial();
        ASSERT_TRUE(material);
        ASSERT_NE(material->getDepthState(), nullptr);
        EXPECT_EQ(material->getDepthState()->getDesc().writeDepth, c.writesDepth);
        // What the entity draws with carries the same state.
        ASSERT_FALSE(model.getEntity()->getRenderables().empty());
        const Material* drawn = model.getEntity()->getRenderables().front()->getMaterial();
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->getDepthState(), nullptr);
        EXPECT_EQ(drawn->getDepthState()->getDesc().writeDepth, c.writesDepth);
    }
}
}
