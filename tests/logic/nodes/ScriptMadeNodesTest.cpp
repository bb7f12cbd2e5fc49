// Nodes a script makes with their classes' own Create or Load, charged and swept as
// Instance.Create's are.
#include "logic/nodes/ActorNode.h"
#include "logic/nodes/Bullet.h"
#include "logic/nodes/EffectNode.h"
#include "tests/logic/instance/ScriptMadeInstanceChecks.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each entry is a Lua expression giving one new node, so a test can run it alone or put an
// assignment in front of it.
constexpr const char* ScriptMakes[] = {"Bullet.Create()", "EffectNode.Load('fire.effect')",
                                       "ActorNode.Load('hero.actor')"};

class ScriptMadeNodes : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        // The three classes named in ScriptMakes are registered before the base set-up, so that
        // the script state can offer them.
        QUADRON::Bullet::registerClass();
        QUADRON::EffectNode::registerClass();
        QUADRON::ActorNode::registerClass();
        MovableFixture::SetUp();
    }
};
}

TEST_F(ScriptMadeNodes, NodesAScriptMakesAreChargedToItsStateUntilDeleted)
{
    for (const char* make : ScriptMakes)
        InstanceTest::expectScriptMadeInstancesCharged(L, sceneManager, make);
}

TEST_F(ScriptMadeNodes, ANodeTheScriptDoesNotGetIsDeletedWithTheRefusal)
{
    for (const char* make : ScriptMakes)
        InstanceTest::expectUnpushedInstanceDeleted(L, world.get(), make);
}

// One the script never parents goes at the game's end with its charge, not into the next game.
TEST_F(ScriptMadeNodes, TheGameEndDeletesTheNodesAScriptMakesAndNeverParents)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    // Leaves the script one mebibyte above what is in use now, Lua's own memory and the native
    // charges together.
    bounds.setMemoryLimit(bounds.bytesInUse() + bounds.nativeBytesInUse() + (std::size_t(1) << 20));
    const std::size_t chargedBefore = bounds.nativeBytesInUse();
    for (const char* make : ScriptMakes)
    {
        SCOPED_TRACE(make);
        ASSERT_EQ(TestSupport::runLuaInCall(L, std::string("made = ") + make), "");
        // The ID is read while the script still holds the node; afterwards it is the means of
        // asking whether the node exists.
        const auto runtimeId = std::stoll(eval("made:getRuntimeID()"));
        EXPECT_GT(bounds.nativeBytesInUse(), chargedBefore);
        // Dropping the script's reference does not delete the node: deleteOrphans below still
        // finds exactly one.
        ASSERT_EQ(TestSupport::runLua(L, "made = nil"), "");
        EXPECT_EQ(QUADRON::Instance::deleteOrphans(), 1u);
        EXPECT_EQ(QUADRON::Instance::getByRuntimeId(runtimeId), nullptr);
        // Back to the starting charge after each kind, so the next pass begins from the same
        // figure.
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
    }
    bounds.setMemoryLimit(0);
}
