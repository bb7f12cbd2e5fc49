// Part models on headless Mesa with the media's programs and the actor manager's part
// materials and queues: the depth writes of their materials, which exist only with a renderer,
// and the project's panel mesh drawn opaque, alpha-tested and translucent over a known background
// through the scene's passes, against golden pictures compared by ImageMagick.
//
// To regenerate a golden <name> after a deliberate change of the picture: run the test, look at
// build/tests/client/objectrender/<name>.ppm, and if it is right
//     convert build/tests/client/objectrender/<name>.ppm tests/client/objectrender/golden/<name>.png
#include "tests/client/objectrender/PartModelSceneTest.h"

#include <string>

namespace QUADRON
{
namespace
{
using namespace ZEPH;

// Orange and green, both opaque; then with the green transparent.
constexpr std::uint8_t OrangeGreen[8] = {0, 140, 255, 255, 60, 190, 40, 255};
constexpr std::uint8_t OrangeClearGreen[8] = {0, 140, 255, 255, 60, 190, 40, 0};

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

    // A camera in front of the panel: the engine's front faces wind clockwise as seen, so the
    // panel, counter-clockwise from +z, is seen from -z, its first texture coordinate growing to
    // the left.
    void aimAtPanel() { aimAt(Vector3(0.0f, 0.0f, -3.0f), Vector3(0.0f, 0.0f, 0.0f)); }

    // The model rendered with the colour argb and drawn, against the golden <name>.png.
    ::testing::AssertionResult drawnAsGolden(PartModel& model, std::uint32_t argb, const std::string& name)
    {
        if (!model.render(argb, Matrix4::IDENTITY, nullptr, false, false, false))
            return ::testing::AssertionFailure() << "not rendered";
        if (!frameMatches(std::string(PELORIN_PART_MODEL_GOLDENS) + "/" + name + ".png",
                          std::string(PELORIN_PART_MODEL_DRAWN) + "/" + name + ".ppm"))
            return ::testing::AssertionFailure() << "differs from " << name;
        return ::testing::AssertionSuccess();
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

// An opaque colour draws the panel over the background; a colour of alpha 128 draws the whole
// panel half over it.
TEST_F(PartModelDraw, APanelDrawnAtItsColourAlpha)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    struct Case
    {
        std::uint32_t argb;
        const char* golden;
    };
    for (const Case c : {Case{0xFFFFFFFFu, "part-model-opaque"}, Case{0x80FFFFFFu, "part-model-transparent"}})
    {
        SCOPED_TRACE(c.golden);
        PartModel model("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.0f);
        ASSERT_TRUE(model.isEntityBuilt());
        paint(model, OrangeGreen);
        EXPECT_TRUE(drawnAsGolden(model, c.argb, c.golden));
    }
}

// A discard alpha of one half cuts the panel where its texture's alpha falls below it: the green
// half, transparent, leaves the background, with a hard edge where the filtered alpha crosses 0.5.
TEST_F(PartModelDraw, APanelDrawnAlphaTested)
{
    if (m_pScene == nullptr)
        GTEST_FAIL();
    aimAtPanel();
    // The discard alpha reaches the entity through the batching set-up, which runs only with
    // the batching switch on.
    m_pRoot->getRenderSettings().world().meshPartBatch = true;
    PartModel alphaTested("a/b.mesh", PartModel::MeshPartShape, 1, 1.0f, 0.5f);
    ASSERT_TRUE(alphaTested.isEntityBuilt());
    paint(alphaTested, OrangeClearGreen);
    ASSERT_EQ(alphaTested.getEntity()->getDiscardAlpha(), 0.5f);
    EXPECT_TRUE(drawnAsGolden(alphaTested, 0xFFFFFFFFu, "part-model-alpha-tested"));
}
}
