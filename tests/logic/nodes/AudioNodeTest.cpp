/*
 * Checks AudioNode as a holder of sound settings and of one pending command, without playing
 * anything. Script calls and setters leave a command on the node, a later one replaces an earlier
 * one, and the tests read it back with getCommand(). The remaining tests cover the defaults, the
 * node's movement with its parent and its creation by class name from C++ and Lua.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/AudioNode.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

using QUADRON::AudioNode;

namespace
{
class AudioNodeTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        AudioNode::registerClass();
        MovableFixture::SetUp();
    }

    LUA_REGISTER::TableVisitor table(const char* constructor)
    {
        // The "return" leaves the table on top of the Lua stack, which is where index -1 points
        // the visitor.
        const std::string chunk = std::string("return ") + constructor;
        EXPECT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK);
        return LUA_REGISTER::TableVisitor(L, -1, true);
    }
};

TEST_F(AudioNodeTest, ANewNodeHoldsTheDefaultsAndNoCommand)
{
    AudioNode* node = make<AudioNode>();
    EXPECT_TRUE(node->getAutoState());
    EXPECT_FALSE(node->getLoopState());
    EXPECT_EQ(node->getMultiPly(), 1.0f);
    EXPECT_EQ(node->getLosslessDistance(), 10.0f);
    EXPECT_EQ(node->getMaxDistance(), 10.0f);
    EXPECT_EQ(node->getVolume(), 1.0f);
    EXPECT_EQ(node->getAttenuationType(), 0);
    EXPECT_EQ(node->getTimePosition(), 0);
    EXPECT_TRUE(node->getAudioFilePath().empty());
    EXPECT_EQ(node->getCommand(), AudioNode::NoCommand);
    // The same defaults as texts in the class description. They are kept apart from the values a
    // node starts with, so a changed default has to be changed in both places.
    const std::pair<const char*, const char*> defaults[] = {
        {"audioFilePath", ""}, {"loopState", "false"},     {"autoState", "true"}, {"multiPly", "1"},
        {"losslessDistance", "10"}, {"maxDistance", "10"}, {"attenuationType", "0"}, {"volume", "1"},
        {"timePosition", "0"},
    };
    for (const auto& [name, text] : defaults)
    {
        SCOPED_TRACE(name);
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("AudioNode", name);
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(property->getDefaultText(), text);
    }
}

TEST_F(AudioNodeTest, TheLastScriptCommandWins)
{
    AudioNode* node = make<AudioNode>();
    LUA_REGISTER::pushInstance(L, node);
    lua_setglobal(L, "node");
    const std::pair<const char*, std::int32_t> cases[] = {
        {"node:playAudio() node:stopAudio()", AudioNode::StopCommand},
        {"node:stopAudio() node:pauseAudio()", AudioNode::PauseCommand},
        {"node:continueAudio()", AudioNode::ContinueCommand},
        {"node:pauseAudio() node:playAudio()", AudioNode::PlayCommand},
    };
    for (const auto& [script, command] : cases)
    {
        SCOPED_TRACE(script);
        // The node is shared by the cases; without the reset, a script that set no command could
        // pass on the one left by the case before.
        node->resetCommand();
        ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
        EXPECT_EQ(node->getCommand(), command);
    }
}

TEST_F(AudioNodeTest, EveryWayOfSettingThePlayPositionAsksForASeek)
{
    AudioNode* bySetter = make<AudioNode>();
    // Leaves a play command first, to show that the seek replaces it.
    bySetter->playAudio();
    bySetter->setTimePosition(3);
    AudioNode* byText = make<AudioNode>();
    byText->setProperty("timePosition", "4");
    AudioNode* byTable = make<AudioNode>();
    // The table is a flat list in which names and values alternate, here volume 0.5 and then
    // timePosition 5.
    byTable->setPropertyByLuaTable(table(R"({"volume", "0.5", "timePosition", "5"})"), false);
    // Counts 3, 4, 5, matching the positions given above, so the order of the nodes in the loop
    // matters.
    std::int32_t seconds = 3;
    for (AudioNode* node : {bySetter, byText, byTable})
    {
        EXPECT_EQ(node->getCommand(), AudioNode::SeekCommand);
        EXPECT_EQ(node->getTimePosition(), seconds++);
    }
    EXPECT_EQ(byTable->getVolume(), 0.5f);
    // Other settings leave the command alone.
    AudioNode* other = make<AudioNode>();
    other->setProperty("volume", "0.2");
    other->setProperty("loopState", "true");
    EXPECT_EQ(other->getCommand(), AudioNode::NoCommand);
}

TEST_F(AudioNodeTest, ANodeFollowsItsNewParent)
{
    MovableTest::TestNode* first = nodeAt("first", ZEPH::Vector3(10, 0, 0));
    MovableTest::TestNode* second = nodeAt("second", ZEPH::Vector3(0, 5, 0));
    AudioNode* node = make<AudioNode>();
    EXPECT_TRUE(node->isFollowNewParent());
    node->setParent(first);
    node->setPosition(ZEPH::Vector3(12, 1, 0));
    // Its offset to the parent stays: the sound moves along with the new parent.
    node->setParent(second);
    // The offset is (12, 1, 0) - (10, 0, 0) = (2, 1, 0); added to the second parent at (0, 5, 0)
    // it gives (2, 6, 0).
    EXPECT_THAT(node->getPosition(), MovableTest::NearVector(ZEPH::Vector3(2, 6, 0)));
}

TEST_F(AudioNodeTest, ScriptsCreateItByNameUnderTheMovableNode)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("AudioNode");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    EXPECT_EQ(made->getTypeName().str(), "AudioNode");
    EXPECT_TRUE(made->isA("MovableNode"));
    EXPECT_FALSE(made->isA("Folder"));
    EXPECT_TRUE(made->isKindOf(QUADRON::MovableNode::staticTypeName()));
    EXPECT_EQ(eval("AudioNode.__parent0"), "MovableNode");
    // The function called on the spot lets the script destroy its object before eval gets the
    // result, so nothing is left behind but the boolean.
    EXPECT_EQ(eval("(function() local o = Instance.Create('AudioNode') local ok = o ~= nil o:destroy() return ok end)()"),
              "true");
}
}
