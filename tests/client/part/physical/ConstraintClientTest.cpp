/*
 * Checks how constraints are registered with the scene, when their meshes are rebuilt, and how
 * colour, radius and length reach them. SetUp places two parts, the helpers join them and publish
 * the constraint as a Lua global, and the tests then switch it by script and draw frames. The
 * build counter in the mesh record only means something as a difference around known draws, so
 * most checks take it before drawing and compare afterwards. Two switches matter throughout, the
 * visible property and the debug graph, and the kinds of constraint react to them differently.
 */
#include "tests/client/part/physical/PhysicalTwinTestSupport.h"

namespace PhysicalTwinTest
{
namespace
{
using namespace QUADRON;

// Two small parts 2 units apart along x; constraints join them from the master at x -1.
class ConstraintClientTest : public PhysicalTwinFixture
{
protected:
    // The base set-up comes first because addPart needs its current scene. With no renderer there
    // is no scene, so master and slave stay null and the tests stop at their own renderer check.
    void SetUp() override
    {
        PhysicalTwinFixture::SetUp();
        if (!hasRenderer())
            return;
        master = addPart(V3(-1.0f, 1.0f, 0.0f), V3(0.5f, 0.5f, 0.5f));
        slave = addPart(V3(1.0f, 1.0f, 0.0f), V3(0.5f, 0.5f, 0.5f));
    }

    // The constraint is parented to the master and finds the slave by instance id, so both parts
    // must already exist. A global name used again is simply rebound: the joint test calls this
    // three times with "joint", and the script then reaches the newest one.
    template <typename Twin>
    Twin* joinAs(const char* logicName, const char* global)
    {
        Twin* made = join<Twin>(logicName, master, slave);
        expose(global, made);
        return made;
    }

    // The same, made visible by its script.
    template <typename Twin>
    Twin* joinVisible(const char* logicName, const char* global)
    {
        Twin* made = joinAs<Twin>(logicName, global);
        // For a global named rod the chunk reads "set(rod, 'visible', true)". The temporary string
        // lives until the whole statement ends, so its c_str is valid during the call.
        EXPECT_EQ(run(("set(" + std::string(global) + ", 'visible', true)").c_str()), "");
        return made;
    }

    PartClient* master = nullptr;
    PartClient* slave = nullptr;
};

TEST_F(ConstraintClientTest, AShownJointDrawsAThinCylinderBetweenItsPivotsOnEveryDraw)
{
    if (!hasRenderer())
        GTEST_FAIL();
    // A generic lambda lets the three joint classes share one sequence. The scripts inside speak
    // to the global "joint", so the pointer passed in must be the one last exposed. A failing
    // ASSERT leaves only the lambda, not the test.
    auto check = [&](auto* joint) {
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(run("set(joint, 'visible', true)"), "");
        EXPECT_EQ(joint->getRenderScene(), nullptr) << "the visible flag alone does not register a joint";
        EXPECT_EQ(run("joint:setDebugGraphShow(true)"), "");
        EXPECT_EQ(joint->getRenderScene(), current);
        auto* masterPivot = static_cast<ConstraintPivotClient*>(joint->getMasterPivot());
        EXPECT_NE(masterPivot->getCollider(), nullptr) << "its pivots shown too";
        EXPECT_NE(static_cast<ConstraintPivotClient*>(joint->getSlavePivot())->getCollider(), nullptr);
        drawFrame();
        drawFrame();
        ZEPH::PrimitiveRenderable* line = joint->getPrimitive();
        EXPECT_EQ(line->getKind(), ZEPH::PrimitiveRenderable::Cylinder);
        EXPECT_EQ(joint->getTextureName(), "muban.tga");
        EXPECT_TRUE(queued(queue("Scene"), line));
        EXPECT_TRUE(queued(queue("Scene"), masterPivot->getSphere()));
        // Two draws, two builds, although the pivots have not moved; this also shows that nothing
        // was built before the first draw.
        EXPECT_EQ(joint->getMeshRecord().builds, 2) << "rebuilt on every draw";
        EXPECT_FLOAT_EQ(joint->getMeshRecord().radius, 0.02f);
        // The pivots sit at the part centres, x -1 and x 1, so the line is 2 long.
        EXPECT_NEAR(joint->getMeshRecord().length, 2.0f, 1e-4f);

        // Hidden but visible it stays registered, its mesh no longer rebuilt.
        EXPECT_EQ(run("joint:setDebugGraphShow(false)"), "");
        EXPECT_EQ(joint->getRenderScene(), current);
        // The pivots follow the graph switch alone, so they lose their colliders even while the
        // joint stays registered.
        EXPECT_EQ(masterPivot->getCollider(), nullptr);
        drawFrame();
        EXPECT_EQ(joint->getMeshRecord().builds, 2);
        EXPECT_EQ(run("set(joint, 'visible', false)"), "");
        EXPECT_EQ(joint->getRenderScene(), current) << "the visible flag alone does not unregister it either";
        // The graph is already off, but the call makes the joint look at both flags again; with
        // visible now false it unregisters.
        EXPECT_EQ(run("joint:setDebugGraphShow(false)"), "");
        EXPECT_EQ(joint->getRenderScene(), nullptr);
    };
    {
        SCOPED_TRACE("fixed");
        check(joinAs<FixedConstraintClient>("FixedConstraint", "joint"));
    }
    {
        SCOPED_TRACE("hinge");
        check(joinAs<HingeConstraintClient>("HingeConstraint", "joint"));
    }
    {
        SCOPED_TRACE("slider");
        check(joinAs<SliderConstraintClient>("SliderConstraint", "joint"));
    }
}

TEST_F(ConstraintClientTest, ARodIsRebuiltOnceForStillPivotsAndAtOnceOnARadiusChange)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* rod = joinVisible<RodConstraintClient>("RodConstraint", "rod");
    EXPECT_EQ(rod->getRenderScene(), current) << "registered once visible";
    EXPECT_EQ(rod->getPrimitive()->objectColor, V3(1.0f, 1.0f, 1.0f)) << "white";
    EXPECT_EQ(rod->getTextureName(), "part_constraint_mutou.tga");
    // Counted from here, so builds made while the rod became visible do not disturb the
    // comparison.
    const int before = rod->getMeshRecord().builds;
    drawFrame();
    drawFrame();
    drawFrame();
    // Three draws add a single build, because the distance stays the same after the first one.
    EXPECT_EQ(rod->getMeshRecord().builds, before + 1);
    EXPECT_NEAR(rod->getLastBuiltLength(), 2.0f, 1e-4f);
    EXPECT_TRUE(queued(queue("Scene"), rod->getPrimitive()));

    // A radius change rebuilds at once, with the rod's length property.
    EXPECT_EQ(run("rod:setLength(5) set(rod, 'radius', 0.3)"), "");
    // No frame is drawn between the script and these checks, so the property change itself must
    // have rebuilt the mesh. The length is the 5 just set, not the distance of 2.
    EXPECT_FLOAT_EQ(rod->getMeshRecord().radius, 0.3f);
    EXPECT_FLOAT_EQ(rod->getMeshRecord().length, 5.0f);
    // The pivots move: the next draw rebuilds at the new distance; shown, every draw does.
    slave->setPosition(V3(2.0f, 1.0f, 0.0f));
    // Taken after the move and before the draw, so the one extra build belongs to the draw. The
    // distance is then 2 - (-1) = 3.
    const int moved = rod->getMeshRecord().builds;
    drawFrame();
    EXPECT_EQ(rod->getMeshRecord().builds, moved + 1);
    EXPECT_NEAR(rod->getLastBuiltLength(), 3.0f, 1e-4f);
    EXPECT_EQ(run("rod:setDebugGraphShow(true)"), "");
    drawFrame();
    drawFrame();
    // One build came from the draw after the move and two from the draws with the graph shown,
    // although the pivots stood still for those.
    EXPECT_EQ(rod->getMeshRecord().builds, moved + 3);
}

TEST_F(ConstraintClientTest, ARopeIsBuiltWithTheLargerOfItsLengthAndTheDistance)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* rope = joinVisible<RopeConstraintClient>("RopeConstraint", "rope");
    EXPECT_EQ(rope->getPrimitive()->getKind(), ZEPH::PrimitiveRenderable::Rope);
    struct Case
    {
        const char* script;
        float built;
    };
    // The distance is 2, and the lengths lie on either side of it: 3.5 is larger and is used as it
    // is, while 0.5 is smaller and gives way to 2.
    const Case cases[] = {
        {"rope:setLength(3.5)", 3.5f},
        {"rope:setLength(0.5)", 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(c.script), "");
        // The counter keeps growing over the cases, so each case needs its own starting value.
        const int before = rope->getMeshRecord().builds;
        drawFrame();
        drawFrame();
        EXPECT_EQ(rope->getMeshRecord().builds, before + 2) << "rebuilt on every draw";
        EXPECT_NEAR(rope->getMeshRecord().length, c.built, 1e-4f);
        EXPECT_TRUE(queued(queue("Scene"), rope->getPrimitive()));
    }
}

TEST_F(ConstraintClientTest, AColourChangeRecoloursRodRopeAndSpringButNotAJoint)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* rod = joinVisible<RodConstraintClient>("RodConstraint", "rod");
    auto* rope = joinVisible<RopeConstraintClient>("RopeConstraint", "rope");
    auto* spring = joinVisible<SpringConstraintClient>("SpringConstraint", "spring");
    auto* fixed = joinAs<FixedConstraintClient>("FixedConstraint", "fixed");
    EXPECT_EQ(spring->getTextureName(), "part_constraint_jinshu.tga");
    EXPECT_EQ(rope->getTextureName(), "part_constraint_maseng.tga");
    EXPECT_EQ(run("fixed:setDebugGraphShow(true)"), "");
    drawFrame();
    // Kept by value, so the later comparison is with the colour from before the change.
    const V3 jointColour = fixed->getPrimitive()->objectColor;
    expectNear(jointColour, V3(26.0f / 255.0f, 1.0f, 169.0f / 255.0f));
    // The joint takes the property without a script error too; it just does not pass it on to its
    // primitive.
    for (const char* name : {"rod", "rope", "spring", "fixed"})
        EXPECT_EQ(run(("set(" + std::string(name) + ", 'color', 'r:0.5 g:0.25 b:0.75 a:1')").c_str()), "") << name;
    for (ZEPH::PrimitiveRenderable* recoloured : {rod->getPrimitive(), rope->getPrimitive(), spring->getPrimitive()})
        EXPECT_EQ(recoloured->objectColor, V3(0.5f, 0.25f, 0.75f));
    EXPECT_EQ(fixed->getPrimitive()->objectColor, jointColour);
    // The spring's mesh follows its coil radius, and is drawn.
    EXPECT_EQ(run("set(spring, 'radius', 0.4)"), "");
    drawFrame();
    EXPECT_FLOAT_EQ(spring->getMeshRecord().radius, 0.4f);
    EXPECT_TRUE(queued(queue("Scene"), spring->getPrimitive()));
}

TEST_F(ConstraintClientTest, AVisibleRodLeavingItsSceneIsUnregisteredUntilItEntersAgain)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* rod = joinVisible<RodConstraintClient>("RodConstraint", "rod");
    ASSERT_EQ(rod->getRenderScene(), current);
    rod->setParent(nullptr);
    EXPECT_EQ(rod->getRenderScene(), nullptr);
    // The rod is still visible here, so this guards against a look change registering it while it
    // has no scene.
    EXPECT_EQ(run("set(rod, 'radius', 0.2)"), "") << "a look change outside a scene";
    EXPECT_EQ(rod->getRenderScene(), nullptr);
    // Visible is not set again: entering the scene is enough to register a rod that kept the flag.
    rod->setParent(master);
    EXPECT_EQ(rod->getRenderScene(), current);
}

TEST_F(ConstraintClientTest, ASlaveWithoutAPartLeavesTheConstraintUndrawn)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* rope = joinVisible<RopeConstraintClient>("RopeConstraint", "rope");
    ASSERT_TRUE(rope->getWorldBox().isValid);
    // The box holds both pivots' boxes.
    EXPECT_NEAR(rope->getWorldBox().vMin.x, -1.15f, 1e-4f);
    // Each pivot's box reaches 0.15 from its centre, so the outer edge is 1 + 0.15 = 1.15, and
    // -1.15 on the master's side.
    EXPECT_NEAR(rope->getWorldBox().vMax.x, 1.15f, 1e-4f);
    // An id that no part here carries. The rope remains registered and visible, so it is the
    // missing part that stops both the rebuild and the drawing.
    static_cast<ConstraintPivotClient*>(rope->getSlavePivot())->setPartID(987654321);
    EXPECT_FALSE(rope->getWorldBox().isValid);
    const int before = rope->getMeshRecord().builds;
    drawFrame();
    EXPECT_EQ(rope->getMeshRecord().builds, before);
    EXPECT_FALSE(queued(queue("Scene"), rope->getPrimitive()));
}
}
}
