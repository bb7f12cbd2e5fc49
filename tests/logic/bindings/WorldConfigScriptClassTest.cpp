#include "logic/bindings/WorldConfigScriptClass.h"
#include "tests/logic/physics/PhysicsTestSupport.h"

namespace WorldConfigScriptTest
{
class WorldConfigScriptClass : public PhysicsTest::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        QUADRON::openWorldConfigScriptClass(L);
    }

    // The scripts' loads change the process-wide switches: the next test finds the defaults.
    void TearDown() override
    {
        PhysicsFixture::TearDown();
        ZEPH::WorldConfig::ReLoad();
    }

    static const ZEPH::WorldConfig::Values& values() { return ZEPH::WorldConfig::get(); }
};

TEST_F(WorldConfigScriptClass, AScriptSwitchesTheCollisionFilteringOnlyWhileNoBodyIsInAPhysicsWorld)
{
    ASSERT_EQ(dynamics().getNumCollisionObjects(), 0);
    EXPECT_EQ(eval(R"(WorldConfig.Load('{"useNewCollisionFiltering": true}'))"), "true");
    EXPECT_TRUE(values().useNewCollisionFiltering);

    body(1.0f, btVector3(0, 0, 0), box(btVector3(0.5f, 0.5f, 0.5f)));
    EXPECT_EQ(eval(R"(WorldConfig.Load('{"useNewCollisionFiltering": false, "phyHz": 30}'))"), "false");
    EXPECT_TRUE(values().useNewCollisionFiltering) << "the bodies' masks were made under the new filtering";
    EXPECT_EQ(values().phyHz, 120) << "a refused text changes nothing";

    // The mode the bodies were made under may be named again, beside other switches.
    EXPECT_EQ(eval(R"(WorldConfig.Load('{"useNewCollisionFiltering": true, "phyHz": 30}'))"), "true");
    EXPECT_EQ(values().phyHz, 30);
    EXPECT_EQ(eval(R"(WorldConfig.Load('{"phyHz": 60}'))"), "true");
    EXPECT_EQ(values().phyHz, 60);

    // The engine's own loader of the game's "setting.json" is not held.
    EXPECT_TRUE(ZEPH::WorldConfig::Load(R"({"useNewCollisionFiltering": false})"));
    EXPECT_FALSE(values().useNewCollisionFiltering);
}
}
