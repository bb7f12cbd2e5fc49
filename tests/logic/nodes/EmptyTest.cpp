/*
 * Checks that an empty, made by name or by the fixture, answers class checks, moves without being
 * stopped and has no bounds of its own. The last test looks at the same class from Lua, which
 * works because registration comes before the base set-up.
 */
#include "logic/nodes/Empty.h"

#include "tests/logic/instance/InstanceTestSupport.h"

using QUADRON::Empty;
using QUADRON::Instance;

namespace
{
class EmptyTest : public InstanceTest::InstanceFixture
{
protected:
    void SetUp() override
    {
        // Before the fixture's script state exists, so its set-up opens the class "Empty".
        Empty::registerClass();
        InstanceFixture::SetUp();
    }
};
}

TEST_F(EmptyTest, IsCreatedByNameAndAnswersItsClassChecks)
{
    Instance* made = Instance::createInstance("Empty");
    ASSERT_NE(made, nullptr);
    // Made by name rather than through make, so its id is added to the owned list by hand.
    owned.push_back(made->getRuntimeID());
    EXPECT_EQ(made->getTypeName().str(), "Empty");
    EXPECT_EQ(made->getScriptName(), "Empty");
    for (const char* name : {"Empty", "MovableNode", "Instance"})
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(made->isA(name));
        EXPECT_TRUE(made->isKindOf(ZEPH::StringName(name)));
    }
    EXPECT_FALSE(made->isA("SceneUI"));
    EXPECT_EQ(Instance::getInstanceClasses().count("Empty"), 1u);
}

TEST_F(EmptyTest, MovesTheWholeWayAndIgnoresAZeroMove)
{
    Empty* empty = make<Empty>();
    empty->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    int moves = 0;
    empty->connect(QUADRON::Signals::position,
                   [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) { ++moves; });
    // A zero move must not emit the position signal; the counter would show 1 here if it did.
    empty->move(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(moves, 0);
    empty->move(ZEPH::Vector3(0.5f, 0.0f, -1.0f));
    EXPECT_EQ(moves, 1);
    const ZEPH::Vector3 position = empty->getPosition();
    EXPECT_FLOAT_EQ(position.x, 1.5f);
    EXPECT_FLOAT_EQ(position.z, 2.0f);

    // Even 100 units down nothing is hit: the whole move is free, so the ratio is 1 and no target
    // is filled in.
    const QUADRON::SweepResult result = empty->sweep(ZEPH::Vector3(0.0f, -100.0f, 0.0f), ZEPH::Vector3());
    EXPECT_FALSE(result.collided);
    EXPECT_FLOAT_EQ(result.moveRatio, 1.0f);
    EXPECT_EQ(result.targetKind, 0);
    EXPECT_EQ(result.targetPayload, 0);
}

TEST_F(EmptyTest, BoundsStayInvalidSoEmptiesAddNothingToAUnion)
{
    Empty* empty = make<Empty>();
    empty->setPosition(ZEPH::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(empty->getWorldAABB(false).isValid);

    // Were the empty's box valid around (1, 2, 3), the merge would pull the minimum below 5.
    ZEPH::Box union_(ZEPH::Vector3(5.0f, 5.0f, 5.0f), ZEPH::Vector3(6.0f, 6.0f, 6.0f));
    union_.merge(empty->getWorldAABB(true));
    EXPECT_EQ(union_, ZEPH::Box(ZEPH::Vector3(5.0f, 5.0f, 5.0f), ZEPH::Vector3(6.0f, 6.0f, 6.0f)));
}

TEST_F(EmptyTest, ScriptsSeeTheClassLinkedToItsParent)
{
    EXPECT_EQ(eval("type(Empty)"), "table");
    // rawget skips metatables, so the link has to be a field of the class table itself.
    EXPECT_EQ(eval("rawget(Empty, '__parent0')"), "MovableNode");
}
