#include "tests/logic/world/part/PartTestSupport.h"

#include "logic/constraint/HingeConstraint.h"
#include "logic/constraint/RodConstraint.h"
#include "logic/constraint/RopeConstraint.h"
#include "logic/constraint/SliderConstraint.h"
#include "logic/constraint/SpringConstraint.h"

#include <cmath>
#include <functional>
#include <string>

namespace PartTest
{
namespace
{
using QUADRON::ConstraintBase;

// An anchored part holds a dynamic one hanging 2.5 below it by a constraint of each kind; the
// anchored one leaves the scene and comes back, as a script's part:setParent(nil) and
// part:setParent(workspace) do.
class BasePartSceneConstraintsTest : public PartFixture
{
protected:
    static constexpr float Gap = 2.5f;
    static constexpr int TicksInASecond = int(1.0f / QUADRON::PhysicsWorld::TickSeconds + 0.5f);

    void SetUp() override
    {
        QUADRON::FixedConstraint::registerLuaClass();
        QUADRON::HingeConstraint::registerLuaClass();
        QUADRON::RodConstraint::registerLuaClass();
        QUADRON::RopeConstraint::registerLuaClass();
        QUADRON::SliderConstraint::registerLuaClass();
        QUADRON::SpringConstraint::registerLuaClass();
        PartFixture::SetUp();
    }

    struct Kind
    {
        const char* name;
        // Makes the constraint, not yet in the scene.
        std::function<ConstraintBase*(BasePartSceneConstraintsTest&)> make;
        // Both parts collide: a fixed constraint merges them into one body.
        bool collide;
    };

    template <typename T>
    static std::function<ConstraintBase*(BasePartSceneConstraintsTest&)> maker(std::function<void(T&)> configure)
    {
        return [configure](BasePartSceneConstraintsTest& test) -> ConstraintBase* {
            T* made = test.make<T>();
            if (configure)
                configure(*made);
            return made;
        };
    }

    // Back in the scene, the body goes into the world as a part kind's does when it enters.
    void bringBack(BoxPart* part)
    {
        part->setParent(scene->getRoot());
        part->addToPhysicsWorld();
    }

    // One second of steps: the staying part's velocity minus that of a free part that started
    // beside it with the same velocity, and how far the staying part fell.
    struct Fall
    {
        float velocityDifference;
        float drop;
    };
    Fall fallBeside(BoxPart* staying, float x)
    {
        BoxPart* control = addPart(ZEPH::Vector3(x + 10, 0, 0), ZEPH::Vector3(1, 1, 1), passThrough);
        bodyOf(control)->setLinearVelocity(bodyOf(staying)->getLinearVelocity());
        const float startY = bodyOf(staying)->getCenterOfMassPosition().y();
        for (int tick = 0; tick < TicksInASecond; ++tick)
            physics().tick();
        const btVector3 difference = bodyOf(staying)->getLinearVelocity() - bodyOf(control)->getLinearVelocity();
        control->destroy();
        return {float(difference.length()), startY - float(bodyOf(staying)->getCenterOfMassPosition().y())};
    }

    static void passThrough(BoxPart& part) { part.setUseCollide(false); }

    void leaveAndReturn(bool slaveLeaves);
};

void BasePartSceneConstraintsTest::leaveAndReturn(bool slaveLeaves)
{
    const auto none = std::function<void(QUADRON::FixedConstraint&)>();
    const Kind kinds[] = {
        {"fixed, a Bullet constraint", maker<QUADRON::FixedConstraint>(none), false},
        {"fixed, merged into one body", maker<QUADRON::FixedConstraint>(none), true},
        {"hinge", maker<QUADRON::HingeConstraint>(nullptr), false},
        {"slider", maker<QUADRON::SliderConstraint>([](QUADRON::SliderConstraint& c) {
             c.setLowerLimit(Gap);
             c.setUpperLimit(Gap);
         }), false},
        {"rod, rigid", maker<QUADRON::RodConstraint>([](QUADRON::RodConstraint& c) { c.setLength(Gap); }), false},
        {"rod, swinging", maker<QUADRON::RodConstraint>([](QUADRON::RodConstraint& c) {
             c.setLength(Gap);
             c.setFixedJustify(false);
         }), false},
        {"rope", maker<QUADRON::RopeConstraint>([](QUADRON::RopeConstraint& c) { c.setLength(Gap); }), false},
        {"spring, direct", maker<QUADRON::SpringConstraint>([](QUADRON::SpringConstraint& c) {
             c.setLength(Gap);
             c.setStiffness(50);
             c.setDamping(0.5f);
         }), false},
        {"spring, linked", maker<QUADRON::SpringConstraint>([](QUADRON::SpringConstraint& c) {
             c.setLength(Gap);
             c.setStiffness(50);
             c.setDamping(0.5f);
             c.setFixedJustify(false);
         }), false},
    };
    float x = 0;
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        const auto setUp = [&](bool anchored) {
            return [&kind, anchored](BoxPart& part) {
                part.setUseCollide(kind.collide);
                part.setUseAnchor(anchored);
            };
        };
        BoxPart* anchor = addPart(ZEPH::Vector3(x, 50 + Gap, 0), ZEPH::Vector3(1, 1, 1), setUp(true));
        BoxPart* hanging = addPart(ZEPH::Vector3(x, 50, 0), ZEPH::Vector3(1, 1, 1), setUp(false));
        x += 30;
        BoxPart* master = slaveLeaves ? hanging : anchor;
        BoxPart* slave = slaveLeaves ? anchor : hanging;
        ConstraintBase* joint = kind.make(*this);
        joint->setSlavePartID(slave->getInstanceID());
        joint->setParent(master);
        ASSERT_FALSE(joint->isPending());
        EXPECT_LT(fallBeside(hanging, x).drop, 0.5f) << "held at first";

        BoxPart* leaving = slaveLeaves ? slave : master;
        leaving->setParent(nullptr);
        EXPECT_EQ(dynamics().getNumConstraints(), 0);
        EXPECT_FALSE(hanging->getConstraints().isConstrainted());
        EXPECT_NE(hanging->getCollider(), anchor->getCollider());
        // A slave away leaves its constraint waiting; a master away takes it along.
        EXPECT_EQ(joint->isPending(), slaveLeaves);
        EXPECT_LT(fallBeside(hanging, x).velocityDifference, 0.05f) << "falls freely";

        bringBack(leaving);
        EXPECT_FALSE(joint->isPending());
        EXPECT_TRUE(hanging->getConstraints().isConstrainted());
        EXPECT_TRUE(joint->isMergedWeld() || joint->getTypedConstraintCount() != 0);
        // Falling at about 9 per second, free it would drop 13.5 in the next second.
        EXPECT_LT(fallBeside(hanging, x).drop, 5.0f) << "held again";
        // The next case as if alone.
        master->destroy();
        slave->destroy();
        sceneManager.processRemoveList();
        ASSERT_EQ(dynamics().getNumConstraints(), 0);
    }
}

TEST_F(BasePartSceneConstraintsTest, ASlaveTakenOutOfTheSceneFreesTheMasterUntilItReturns)
{
    leaveAndReturn(true);
}

TEST_F(BasePartSceneConstraintsTest, AMasterTakenOutOfTheSceneFreesTheSlaveUntilItReturns)
{
    leaveAndReturn(false);
}

TEST_F(BasePartSceneConstraintsTest, AConstraintOfTwoPartsLeavingTogetherWaitsForNeither)
{
    // A model holding both parts leaves: the constraint leaves with its master, whatever the
    // order, and comes back with it.
    auto* model = make<QUADRON::Instance>();
    model->setParent(scene->getRoot());
    BoxPart* slave = addPart(ZEPH::Vector3(0, 52.5f, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    BoxPart* master = addPart(ZEPH::Vector3(0, 50, 0), ZEPH::Vector3(1, 1, 1), passThrough);
    slave->setParent(model);
    master->setParent(model);
    auto* rope = make<QUADRON::RopeConstraint>();
    rope->setLength(Gap);
    rope->setSlavePartID(slave->getInstanceID());
    // Bodies leave with the scene: put them back as the kinds do.
    master->addToPhysicsWorld();
    slave->addToPhysicsWorld();
    rope->setParent(master);
    ASSERT_EQ(rope->getTypedConstraintCount(), 1u);
    model->setParent(nullptr);
    EXPECT_FALSE(rope->isPending());
    EXPECT_EQ(rope->getTypedConstraintCount(), 0u);
    EXPECT_EQ(dynamics().getNumConstraints(), 0);
    model->setParent(scene->getRoot());
    master->addToPhysicsWorld();
    slave->addToPhysicsWorld();
    EXPECT_FALSE(rope->isPending());
    EXPECT_EQ(rope->getTypedConstraintCount(), 1u);
    EXPECT_EQ(dynamics().getNumConstraints(), 1);
}
}
}
