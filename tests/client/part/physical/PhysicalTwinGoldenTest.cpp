// Debug graphs and constraint bodies drawn through the client scene on headless Mesa, against
// their golden picture: a rod, a sagging rope and a spring across the top, a shown hinge with
// its pivot spheres and a shown force's arrow with its point below.
//
// To regenerate the golden after a deliberate change of the picture: run the test, look at
// build-sanitize/tests/client/part/physical/constraints-and-force.ppm, and if it is right
//     convert build-sanitize/tests/client/part/physical/constraints-and-force.ppm tests/client/part/physical/golden/constraints-and-force.png
#include "tests/client/part/physical/PhysicalTwinTestSupport.h"
#include "tests/support/GoldenImageCompare.h"

namespace PhysicalTwinTest
{
namespace
{
using namespace QUADRON;

class PhysicalTwinGolden : public PhysicalTwinFixture
{
protected:
    void SetUp() override
    {
        PhysicalTwinFixture::SetUp();
        if (!hasRenderer())
            return;
        const float sky[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        const float sun[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        scenes->setAmbientColor(sky);
        scenes->setMainLightColor(sun);
        scenes->setMainLightDir(-0.3f, -1.0f, -0.6f);
        scenes->setDirLightColor(sun);
        scenes->setDirLightDir(-0.3f, -1.0f, -0.6f);
        frame = std::make_unique<TestSupport::OffscreenFrame>(Side);
    }

    void TearDown() override
    {
        frame.reset();
        PhysicalTwinFixture::TearDown();
    }

    // Two small anchors at the ends, the constraint of the kind between them.
    template <typename Twin>
    Twin* between(const char* logicName, const V3& from, const V3& to)
    {
        PartClient* master = addPart(from, V3(0.2f, 0.2f, 0.2f));
        PartClient* slave = addPart(to, V3(0.2f, 0.2f, 0.2f));
        return join<Twin>(logicName, master, slave);
    }

    // The scene's debug graphs queue their primitives, the scene manager draws the queues.
    // RGB rows from the top.
    std::vector<std::uint8_t> drawPicture()
    {
        frame->begin(0.1f, 0.1f, 0.3f, 1.0f);
        m_context.renderer()->restoreDefaultStates();
        frame->bind();
        drawFrame();
        frame->bind();
        scenes->renderScene();
        // The "Edge" queue, which the game's edge pass draws over the scene, drawn plainly.
        queue("Edge").renderQueue(false);
        queue("Edge").clearRenderables();
        return TestSupport::rgbRowsFromTop(frame->read(), Side, Side);
    }

    std::unique_ptr<TestSupport::OffscreenFrame> frame;
};

TEST_F(PhysicalTwinGolden, ARodARopeASpringAShownHingeAndAForce)
{
    if (!hasRenderer())
        GTEST_FAIL();
    expose("rod", between<RodConstraintClient>("RodConstraint", V3(-3.2f, 3.0f, 0.0f), V3(-1.4f, 3.0f, 0.0f)));
    expose("rope", between<RopeConstraintClient>("RopeConstraint", V3(-0.9f, 3.0f, 0.0f), V3(0.9f, 3.0f, 0.0f)));
    expose("spring", between<SpringConstraintClient>("SpringConstraint", V3(1.4f, 3.0f, 0.0f), V3(3.2f, 3.0f, 0.0f)));
    // Nearer the camera, where a line of radius 0.02 is wider than a pixel.
    expose("hinge", between<HingeConstraintClient>("HingeConstraint", V3(-1.3f, 1.0f, 4.5f), V3(-0.1f, 1.0f, 4.5f)));
    PartClient* pushed = addPart(V3(0.6f, 0.9f, 4.5f), V3(0.2f, 0.2f, 0.2f));
    expose("force", add<ForceClient>("Force", pushed));
    ASSERT_EQ(run(R"(
        set(rod, 'visible', true)
        set(rope, 'visible', true)
        set(spring, 'visible', true)
        set(rod, 'radius', 0.12)
        set(rod, 'color', 'r:0.9 g:0.6 b:0.3 a:1')
        rope:setLength(2.6)
        set(rope, 'radius', 0.05)
        set(spring, 'radius', 0.3)
        set(spring, 'thickness', 0.05)
        set(spring, 'color', 'r:0.7 g:0.8 b:1 a:1')
        hinge:setDebugGraphShow(true)
        force:setForce({x = 1, y = 1, z = 0})
        force:setDebugGraphShow(true)
    )"),
              "");
    EXPECT_TRUE(TestSupport::matchesGolden(std::string(PELORIN_PHYSICAL_GOLDENS) + "/constraints-and-force.png",
                                           std::string(PELORIN_PHYSICAL_DRAWN) + "/constraints-and-force.ppm", drawPicture(), Side,
                                           Side, "3%", 30));
}
}
}
