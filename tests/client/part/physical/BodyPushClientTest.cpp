/*
 * Checks when the debug graphs of a force and a torque register with the scene, what they queue,
 * and which direction and box they draw with. The tests hang the twins under real parts, set them
 * through Lua globals, draw frames of the current scene and read back the twins and the "Edge"
 * queue. drawFrame empties the queues first, so what is found there belongs to the latest frame.
 */
#include "tests/client/part/physical/PhysicalTwinTestSupport.h"

namespace PhysicalTwinTest
{
namespace
{
using namespace QUADRON;

using BodyPushClientTest = PhysicalTwinFixture;

TEST_F(BodyPushClientTest, HiddenItIsRegisteredButDrawsNothingShownItDrawsArrowAndPoint)
{
    // Without a renderer SetUp stops early and leaves current and L null, so the test must end
    // here. GTEST_FAIL returns at once and counts as a failure, not a skip.
    if (!hasRenderer())
        GTEST_FAIL();
    PartClient* part = addPart(V3(0.0f, 1.0f, 0.0f));
    auto* force = add<ForceClient>("Force", part);
    auto* torque = add<TorqueClient>("Torque", part);
    expose("force", force);
    expose("torque", torque);
    // Both vectors are non-zero, so the empty queue below comes from the graphs being hidden, not
    // from a lack of direction.
    EXPECT_EQ(run("force:setForce({x = 0, y = 10, z = 0}) torque:setTorque({x = 1, y = 0, z = 0})"), "");
    EXPECT_EQ(force->getRenderScene(), current);
    EXPECT_EQ(torque->getRenderScene(), current);
    drawFrame();
    EXPECT_EQ(force->getArrow(), nullptr);
    EXPECT_TRUE(queue("Edge").getRenderables().empty());

    // The switch is given once as a boolean and once as a number; both must show the graph.
    EXPECT_EQ(run("force:setDebugGraphShow(true) torque:setDebugGraphShow(1)"), "");
    drawFrame();
    ASSERT_NE(force->getArrow(), nullptr);
    ASSERT_NE(force->getSphere(), nullptr);
    ASSERT_NE(torque->getArrow(), nullptr);
    EXPECT_EQ(torque->getSphere(), nullptr) << "a torque has no point";
    EXPECT_EQ(force->getArrow()->getKind(), ZEPH::PrimitiveRenderable::Arrow);
    EXPECT_EQ(torque->getArrow()->getKind(), ZEPH::PrimitiveRenderable::Torque);
    expectNear(force->getArrow()->objectColor, V3(26.0f / 255.0f, 1.0f, 169.0f / 255.0f));
    expectNear(force->getSphere()->objectColor, V3(78.0f / 255.0f, 185.0f / 255.0f, 0.8f));
    EXPECT_FLOAT_EQ(force->getSphere()->scale, 0.15f);
    EXPECT_EQ(force->getSphere()->getQueue(), &queue("Edge"));
    // With the depth test off, geometry already drawn in front does not hide the point.
    EXPECT_FALSE(force->getSphere()->getMaterial()->getDepthState()->getDesc().depthEnable);
    for (const ZEPH::Renderable* drawn : {static_cast<ZEPH::Renderable*>(force->getArrow()),
                                          static_cast<ZEPH::Renderable*>(force->getSphere()),
                                          static_cast<ZEPH::Renderable*>(torque->getArrow())})
        EXPECT_TRUE(queued(queue("Edge"), drawn));

    // Hidden again: registered, the primitives kept, nothing drawn.
    EXPECT_EQ(run("force:setDebugGraphShow(false)"), "");
    drawFrame();
    EXPECT_NE(force->getArrow(), nullptr);
    EXPECT_FALSE(queued(queue("Edge"), force->getArrow()));
    force->setParent(nullptr);
    EXPECT_EQ(force->getRenderScene(), nullptr) << "out of the scene, unregistered";
}

TEST_F(BodyPushClientTest, ARelativeVectorIsTurnedAsThePhysicsTurnsIt)
{
    if (!hasRenderer())
        GTEST_FAIL();
    PartClient* turned = addPart(V3(0.0f, 1.0f, 0.0f));
    turned->setRotation(V3(0.0f, 90.0f, 0.0f));
    PartClient* scaled = addPart(V3(3.0f, 1.0f, 0.0f), V3(1.0f, 2.0f, 1.0f));
    // Both parts have the same turn, so the different directions expected below come from the
    // scale.
    scaled->setRotation(V3(0.0f, 90.0f, 0.0f));
    auto* force = add<ForceClient>("Force", turned);
    auto* torque = add<TorqueClient>("Torque", scaled);
    expose("force", force);
    expose("torque", torque);
    EXPECT_EQ(run("force:setForce({x = 1, y = 0, z = 0}) force:setUseRelativeForce(true)"), "");
    EXPECT_EQ(run("torque:setTorque({x = 1, y = 0, z = 0}) torque:setUseRelativeTorque(true)"), "");
    V3 direction;
    ASSERT_TRUE(force->getDrawDirection(direction));
    expectNear(direction, V3(0.0f, 0.0f, -1.0f)); // +x of a part turned 90 degrees about y
    ASSERT_TRUE(torque->getDrawDirection(direction));
    expectNear(direction, V3(1.0f, 0.0f, 0.0f)); // a scaled part's matrix is no rotation: world axes
    // The vector itself is not set again: the same (1, 0, 0) is now read along the world axes.
    EXPECT_EQ(run("force:setUseRelativeForce(false)"), "");
    ASSERT_TRUE(force->getDrawDirection(direction));
    expectNear(direction, V3(1.0f, 0.0f, 0.0f));
    // The box is the part's.
    const ZEPH::Box box = force->getWorldBox();
    ASSERT_TRUE(box.isValid);
    // The part is a unit cube centred at (0, 1, 0), so its low corner is (0 - 0.5, 1 - 0.5, 0 -
    // 0.5); the 90 degree turn maps the cube onto itself.
    expectNear(box.vMin, V3(-0.5f, 0.5f, -0.5f));
}

TEST_F(BodyPushClientTest, UnderWhatIsNoPartItHasTheEmptyBoxAndDrawsNothing)
{
    if (!hasRenderer())
        GTEST_FAIL();
    auto* force = add<ForceClient>("Force");
    force->setDebugGraphShow(true);
    EXPECT_FALSE(force->getWorldBox().isValid);
    V3 direction;
    EXPECT_FALSE(force->getDrawDirection(direction));
    // Called directly, past the scene, so the queue stays empty because the force itself declines
    // to draw although its graph is on.
    force->render(1.0f);
    EXPECT_TRUE(queue("Edge").getRenderables().empty());
}
}
}
