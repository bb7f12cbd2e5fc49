// Part models on headless Mesa with the media's programs and the actor manager's part
// materials and queues: the depth writes of their materials, which exist only with a renderer,
// and the project's panel mesh drawn opaque over a known background through the scene's passes,
// against its golden picture compared by ImageMagick.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build/tests/client/objectrender/part-model-opaque.ppm, and if it is right
//     convert build/tests/client/objectrender/part-model-opaque.ppm tests/client/objectrender/golden/part-model-opaque.png
#include "tests/client/objectrender/PartModelSceneTest.h"

#include <string>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

// The project's panel mesh as "a/b.mesh" in the game folder.
class PartModelDraw : public PartModelSceneTest
{
protected:
    void SetUp() override
    {
        PartModelSceneTest::SetUp();
        if (m_pScene != nullptr)
            copyToGame(PELORIN_PART_MESH, "a/b.mesh");
    }
};

// Orange and green, both opaque.
constexpr std::uint8_t OrangeGreen[8] = {0, 140, 255, 255, 60, 190, 40, 255};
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

TEST_F(PartModelDraw, APanelDrawnOpaque)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    // The engine's front faces wind clockwise as seen: the panel, counter-clockwise from +z, is
    // seen from -z, its first texture coordinate growing to the left.
    aimAt(Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f));
    PartModel opaque("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.0f);
    ASSERT_TRUE(opaque.isEntityBuilt());
    paint(opaque, OrangeGreen);
    EXPECT_TRUE(opaque.render(0xFFFFFFFFu, Matrix4::IDENTITY, nullptr, false, false, false));
    EXPECT_TRUE(frameMatches(std::string(PELORIN_PART_MODEL_GOLDENS) + "/part-model-opaque.png",
                             std::string(PELORIN_PART_MODEL_DRAWN) + "/part-model-opaque.ppm"));
}
}
