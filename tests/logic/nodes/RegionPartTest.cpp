/*
 * Creates a region part by class name and directly, then checks its names and type answers and
 * that neither kind of move displaces it. Both tests rely on the fixture having registered the
 * class.
 */
#include "logic/nodes/RegionPart.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

using QUADRON::RegionPart;
using V3 = ZEPH::Vector3;

namespace
{
class RegionPartTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        // Registered ahead of the base set-up, so the class is already known while that set-up
        // runs.
        RegionPart::registerClass();
        MovableFixture::SetUp();
    }
};
}

TEST_F(RegionPartTest, IsNamedAndKnownByItsScriptClassWhateverItsName)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("RegionPart");
    ASSERT_NE(made, nullptr);
    // Created by name instead of with the fixture's make, so its runtime ID is added to owned by
    // hand.
    owned.push_back(made->getRuntimeID());
    EXPECT_EQ(made->getName(), "RegionPart");
    EXPECT_EQ(made->getScriptName(), "RegionPart");
    EXPECT_TRUE(made->isA("MovableNode"));
    EXPECT_TRUE(made->isKindOf(QUADRON::MovableNode::staticTypeName()));
    made->setName("arena");
    EXPECT_EQ(made->getName(), "arena");
    EXPECT_EQ(made->getScriptName(), "RegionPart");
}

TEST_F(RegionPartTest, IgnoresMovesAndNeverHits)
{
    RegionPart* region = make<RegionPart>();
    region->setPosition(V3(1, 2, 3));
    for (const V3& displacement : {V3(5, 0, 0), V3(0, -1e6f, 0), V3(0, 0, 0)})
    {
        region->move(displacement);
        region->moveUntilCollide(displacement);
        EXPECT_EQ(region->getPosition(), V3(1, 2, 3));
        // A sweep reports the full ratio of 1 and no target, even for a drop of a million units.
        const QUADRON::SweepResult result = region->sweep(displacement, V3(0, 0, 0));
        EXPECT_FALSE(result.collided);
        EXPECT_EQ(result.moveRatio, 1.0f);
        EXPECT_EQ(result.targetKind, 0);
    }
}
