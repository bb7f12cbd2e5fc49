/*
 * Exercises an effect part's defaults, its place in the tree, its change reports, its Lua methods
 * and its scale. The fixture pairs a scene that records the names of changed properties with a
 * queue that counts deferred signals, so a test can tell a report to the scene from an
 * announcement to listeners. Tests that compare reports clear the scene's list once the part is
 * parented, so nothing from setting it up is counted.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "logic/nodes/EffectPart.h"
#include "tests/logic/instance/DeferredSignalQueue.h"
#include "tests/logic/instance/PropertyChangeScene.h"
#include "tests/logic/movable/MovableTestSupport.h"

#include <gtest/gtest.h>

using MovableTest::NearVector;
using QUADRON::EffectPart;
using V3 = ZEPH::Vector3;

namespace
{
class EffectPartTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        // Registered before the base set-up builds the Lua state, so that the script test finds
        // the class opened.
        EffectPart::registerClass();
        MovableFixture::SetUp();
        queue.install();
    }

    // An effect part with a path under a node of the recording scene.
    EffectPart* effectUnder(QUADRON::Instance* parent)
    {
        // The path goes in before the parent, so the part joins the tree already carrying a
        // non-empty path.
        auto* effect = make<EffectPart>();
        effect->setEffect("fire.effect");
        effect->setParent(parent);
        return effect;
    }

    InstanceTest::PropertyChangeScene scene;
    InstanceTest::DeferredSignalQueue queue;
};

TEST_F(EffectPartTest, IsCreatedByNameWithItsDefaultsAndFiveProperties)
{
    QUADRON::Instance* made = QUADRON::Instance::createInstance("EffectPart");
    ASSERT_NE(made, nullptr);
    owned.push_back(made->getRuntimeID());
    EffectPart* effect = EffectPart::castToEffectPart(made);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isA("MovableNode"));
    EXPECT_TRUE(effect->isFollowNewParent());
    EXPECT_TRUE(effect->getVisible());
    EXPECT_EQ(effect->getEffectLoopCount(), 1);
    EXPECT_EQ(effect->getEffectLoopInterval(), 0);
    EXPECT_FALSE(effect->getLoopReset());
    EXPECT_EQ(effect->getEffect(), "");
    const ZEPH::Box box = effect->getWorldAABB(false);
    EXPECT_EQ(box.vMin, V3(0, 0, 0));
    EXPECT_EQ(box.vMax, V3(1, 1, 1));
    const char* names[] = {"effectFilePath", "visible", "loopCount", "loopInterval", "loopReset"};
    const char* types[] = {"ZEPH::String", "bool", "int", "int", "bool"};
    // The part's own properties are numbered straight after the inherited ones: with N of those,
    // effectFilePath has index N and loopReset N + 4.
    const std::size_t first = ClassDB::getPropertyCount("MovableNode");
    ASSERT_EQ(ClassDB::getPropertyCount("EffectPart"), first + std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i)
    {
        const QUADRON::InstanceProperty* property = ClassDB::getClassProperty("EffectPart", names[i]);
        ASSERT_NE(property, nullptr) << names[i];
        EXPECT_EQ(property->getIndex(), first + i) << names[i];
        EXPECT_EQ(property->getTypeName(), types[i]) << names[i];
    }
}

TEST_F(EffectPartTest, AnEmptyPathTakesThePartOutAndANewOnePutsItBack)
{
    auto* holder = node("holder");
    holder->setParent(scene.getRoot());
    EffectPart* effect = effectUnder(holder);
    ASSERT_EQ(effect->getScene(), &scene);

    effect->setEffect("");
    EXPECT_EQ(effect->getParent(), nullptr);
    EXPECT_EQ(effect->getScene(), nullptr);
    // No parent is passed here: the part returns to the holder it remembered when the empty path
    // took it out.
    effect->setEffect("smoke.effect");
    EXPECT_EQ(effect->getParent(), holder);
    EXPECT_EQ(effect->getScene(), &scene);

    // Given another parent meanwhile, the part stays there.
    auto* other = node("other");
    other->setParent(scene.getRoot());
    effect->setEffect("");
    effect->setParent(other);
    effect->setEffect("fire.effect");
    EXPECT_EQ(effect->getParent(), other);
}

TEST_F(EffectPartTest, ARememberedParentThatWasDestroyedIsNotReturnedTo)
{
    auto* holder = node("holder");
    holder->setParent(scene.getRoot());
    EffectPart* effect = effectUnder(holder);
    effect->setEffect("");
    holder->destroy();
    // The destroyed holder is flushed through the removal list before the path is set, so the
    // part's memory of it is stale by then and must not be followed.
    sceneManager.processRemoveList();
    effect->setEffect("fire.effect");
    EXPECT_EQ(effect->getParent(), nullptr);
}

TEST_F(EffectPartTest, ThePathIsReportedOnEverySetAndLoopSettingsOnlyWhenTheyChange)
{
    EffectPart* effect = effectUnder(scene.getRoot());
    scene.changed.clear();
    effect->setEffect("fire.effect");
    effect->setEffect("fire.effect");
    // One and true are already the current values, so neither call reports, whereas the path is
    // reported twice for the same text.
    effect->setEffectLoopCount(1);
    effect->setVisible(true);
    EXPECT_EQ(scene.changed, (std::vector<std::string>{"effectFilePath", "effectFilePath"}));
    EXPECT_EQ(queue.count(QUADRON::Signals::update_instance), 0u);
}

TEST_F(EffectPartTest, ChangesBeforeAListenerAnnounceOnceAndAgainOnceItCleared)
{
    EffectPart* effect = effectUnder(scene.getRoot());
    scene.changed.clear();
    effect->setEffectLoopCount(3);
    effect->setVisible(false);
    // Two changes share one queued signal because the pending flag stays up after the first, while
    // the scene still hears of both by name.
    EXPECT_EQ(queue.count(QUADRON::Signals::update_instance), 1u);
    EXPECT_TRUE(effect->isUpdatePending());
    EXPECT_EQ(scene.changed, (std::vector<std::string>{"loopCount", "visible"}));

    // Plays the listener that has handled the update. With the flag down, the next change queues a
    // second signal and the one after it joins in, so the running total is 2, not 3.
    effect->setUpdatePending(false);
    effect->setEffectLoopInterval(5);
    effect->setLoopReset(true);
    EXPECT_EQ(queue.count(QUADRON::Signals::update_instance), 2u);
    EXPECT_EQ(effect->getEffectLoopInterval(), 5);
    EXPECT_TRUE(effect->getLoopReset());
}

TEST_F(EffectPartTest, ScriptMethodsReadNumbersAsFlagsAndIntegersAndRefuseOtherClasses)
{
    EffectPart* effect = effectUnder(scene.getRoot());
    LUA_REGISTER::pushInstance(L, effect);
    lua_setglobal(L, "effect");
    // Lua itself counts 0 as true, so the binding has to look at the number: 0 hides the part and
    // 2, below, shows it.
    ASSERT_EQ(luaL_dostring(L, "effect:setVisible(0)"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_FALSE(effect->getVisible());
    // The interval 2.5 is no whole number and ends as 0, while 4 is taken as it is.
    ASSERT_EQ(luaL_dostring(L, R"(
        effect:setVisible(2)
        effect:setEffectLoopCount(4)
        effect:setEffectLoopInterval(2.5)
        effect:setProperty("loopReset", "true")
        effect:setEffect("rain.effect")
    )"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_TRUE(effect->getVisible());
    EXPECT_EQ(effect->getEffectLoopCount(), 4);
    EXPECT_EQ(effect->getEffectLoopInterval(), 0);
    EXPECT_TRUE(effect->getLoopReset());
    EXPECT_EQ(effect->getEffect(), "rain.effect");

    LUA_REGISTER::pushInstance(L, node("plain"));
    lua_setglobal(L, "plain");
    ASSERT_NE(luaL_dostring(L, "effect.setVisible(plain, false)"), LUA_OK);
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("without a EffectPart"), std::string::npos)
        << lua_tostring(L, -1);
    lua_settop(L, 0);
}

TEST_F(EffectPartTest, UnderAScaledParentThePartKeepsItsOwnScale)
{
    auto* holder = nodeAt("holder", V3(1, 0, 0), scene.getRoot());
    holder->setScale(V3(2, 2, 2));
    auto* effect = make<EffectPart>();
    effect->setEffect("fire.effect");
    effect->setPosition(V3(3, 0, 0));
    effect->setParent(holder);
    EXPECT_THAT(effect->getScale(), NearVector(V3(1, 1, 1)));
    EXPECT_THAT(effect->getLocalTransform().getScale(), NearVector(V3(1, 1, 1)));
    // World x 3 less the holder's x 1 gives 2. The offset is not divided by the holder's scale,
    // which would give 1.
    EXPECT_THAT(effect->getLocalTransform().getPosition(), NearVector(V3(2, 0, 0)));

    // Scaling the parent again neither moves nor scales the part; moving and turning it carry it.
    holder->setScale(V3(3, 3, 3));
    EXPECT_THAT(effect->getScale(), NearVector(V3(1, 1, 1)));
    EXPECT_THAT(effect->getPosition(), NearVector(V3(3, 0, 0)));
    holder->setPosition(V3(2, 0, 0));
    EXPECT_THAT(effect->getPosition(), NearVector(V3(4, 0, 0)));
    // The offset (2, 0, 0) turned 90 degrees about y becomes (0, 0, -2); added to the holder's (2,
    // 0, 0) it gives (2, 0, -2).
    holder->setRotation(V3(0, 90, 0));
    EXPECT_THAT(effect->getPosition(), NearVector(V3(2, 0, -2)));
    EXPECT_THAT(effect->getScale(), NearVector(V3(1, 1, 1)));
}
}
