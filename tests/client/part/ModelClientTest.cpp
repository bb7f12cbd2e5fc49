/*
 * Places one Model node ten units in front of a camera at the origin, then asks the client scene
 * for it in two ways, by a box in the world and by a rectangle of the screen. The same node is
 * then moved and unparented, so each check depends on the state the previous step left.
 */
#include "engine/scene/Camera.h"
#include "tests/client/part/PartTwinsTestSupport.h"

#include <algorithm>

namespace PartTwinsTest
{
namespace
{
using V3 = ZEPH::Vector3;

TEST_F(PartTwinsFixture, AModelIsFiledByItsBoxAndFoundByTheBoxAndScreenAreaPicks)
{
    ZEPH::Camera camera{ZEPH::Camera::Perspective, false};
    camera.setPosition(V3(0.0f, 0.0f, 0.0f));
    camera.setDirection(V3(0.0f, 0.0f, -1.0f));
    camera.setNearClip(0.1f);
    camera.setFarClip(100.0f);
    camera.setWidth(100);
    camera.setHeight(100);
    camera.update();
    camera.setActive();

    // From its corner at (0, 0, -10) the cube reaches (1, 1, -9), so the first box query lies
    // around its middle, (0.5, 0.5, -9.5).
    auto* model = add<QUADRON::ModelClient>("Model", V3(0.0f, 0.0f, -10.0f));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getScriptName(), "Model");
    EXPECT_TRUE(model->isA("Model") && model->isA("MovableNode"));
    ASSERT_TRUE(client->hasRenderable(model));
    const auto contains = [model](const auto& nodes) {
        return std::find(nodes.begin(), nodes.end(), model) != nodes.end();
    };
    // Without children its box is the unit cube at its corner.
    EXPECT_TRUE(contains(client->getPartByRange(V3(0.4f, 0.4f, -9.6f), V3(0.6f, 0.6f, -9.4f))));
    EXPECT_TRUE(contains(client->getRenderablesInScreenArea(0.0f, 0.0f, 1.0f, 1.0f, false, false)));

    // It moves in the scene's octree with its node, and leaves with it.
    model->setPosition(V3(30.0f, 0.0f, -10.0f));
    // The camera stays put, so 30 units sideways at a depth of 10 is outside even the full-screen
    // rectangle.
    EXPECT_FALSE(contains(client->getRenderablesInScreenArea(0.0f, 0.0f, 1.0f, 1.0f, false, false)));
    EXPECT_TRUE(contains(client->getPartByRange(V3(30.4f, 0.4f, -9.6f), V3(30.6f, 0.6f, -9.4f))));
    model->setParent(nullptr);
    EXPECT_FALSE(client->hasRenderable(model));
}
}
}
