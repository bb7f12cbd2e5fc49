#include "engine/actor/SkillPlayInfo.h"
#include "engine/script/ScriptBounds.h"
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/InstanceReference.h"
#include "logic/instance/Workspace.h"
#include "logic/nodes/ActorNode.h"
#include "logic/nodes/ActorNodeActors.h"
#include "tests/logic/instance/PropertyChangeScene.h"
#include "tests/logic/movable/MovableTestSupport.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptChargeChecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <vector>

using QUADRON::ActorNode;
using V3 = ZEPH::Vector3;

namespace
{
// Actors that are tokens: every call is written down with the token's number.
class RecordingActors : public QUADRON::ActorNodeActors
{
public:
    bool hasManager() const override { return manager; }
    ZEPH::ActorObject* create(const ZEPH::String& actorTemplate) override
    {
        // Written down before the refusal below, so a failed load still shows up as a create call,
        // while no token number is used up for it.
        calls.push_back("create " + std::string(actorTemplate.c_str()));
        if (unloadable.count(actorTemplate.c_str()))
            return nullptr;
        // The token's value is its own index, 0 for the first and 1 for the second. A deque keeps
        // references to its elements valid on push_back, so the addresses handed out as actors
        // stay good; a vector could move them.
        tokens.push_back(static_cast<char>(tokens.size()));
        return reinterpret_cast<ZEPH::ActorObject*>(&tokens.back());
    }
    // The token stays in the deque after this, so numbers are not reused: after "destroy #0" the
    // next actor is #1.
    void destroy(ZEPH::ActorObject* actor) override { record("destroy", actor); }
    void setAlpha(ZEPH::ActorObject* actor, float alpha) override { record("alpha " + number(alpha), actor); }
    void setMergeActorEnabled(ZEPH::ActorObject* actor, bool enabled) override
    {
        record(enabled ? "merge on" : "merge off", actor);
    }
    void setForceLowRender(ZEPH::ActorObject* actor, bool on) override { record(on ? "low on" : "low off", actor); }
    void playSkill(ZEPH::ActorObject* actor, const ZEPH::SkillPlayInfo& info) override
    {
        char text[160];
        std::snprintf(text, sizeof text, "play %s %d %d %g %d %d %d '%s' %d", info.SkillName.c_str(),
                      info.KeepPreviousEvents, info.PlayOnChildren, info.Speed, info.StartOffset, info.PassValue1,
                      info.PassValue2, info.CameraObjectName.c_str(), info.PlaySound);
        record(text, actor);
        // Adds a flat cost and the name's length, so "attack" counts as 200 + 6 = 206 bytes until
        // answer() is called.
        keptBytes += changeBytes + info.SkillName.size();
    }
    // A loading actor: each skill and body-part change waits, holding its texts, until answer()
    // runs them.
    void useBodyPart(ZEPH::ActorObject*, const ZEPH::String& master, const ZEPH::String& slave, std::int32_t) override
    {
        // Body-part changes are counted but not written to calls. 'coat' with a slave name of
        // 10000 characters adds 200 + 4 + 10000 = 10204 bytes.
        keptBytes += changeBytes + master.size() + slave.size();
    }
    void unloadBodyPart(ZEPH::ActorObject*, const ZEPH::String& master, const ZEPH::String& slave) override
    {
        keptBytes += changeBytes + master.size() + slave.size();
    }
    // One total serves all actors here, as the argument is ignored; a test that reads it should
    // queue on one node at a time.
    std::size_t scriptKeptBytes(const ZEPH::ActorObject*) const override { return keptBytes; }
    std::size_t queuedCallAddBytes(const ZEPH::ActorObject*) const override { return changeBytes; }
    void answer() { keptBytes = 0; }

    void setTransform(ZEPH::ActorObject* actor, const V3& position, const ZEPH::Quaternion&, const V3& scale) override
    {
        record("at " + MovableTest::text(position) + " " + MovableTest::text(scale), actor);
    }

    static std::string number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }
    void record(const std::string& what, ZEPH::ActorObject* actor)
    {
        // Reads the number back through the pointer, so the actor must be one that create()
        // returned, and not null.
        calls.push_back(what + " #" + std::to_string(*reinterpret_cast<char*>(actor)));
    }

    bool manager = true;
    std::set<std::string> unloadable{"broken.actor"};
    std::vector<std::string> calls;
    std::deque<char> tokens;
    std::size_t changeBytes = 200;
    std::size_t keptBytes = 0;
};

class ActorNodeTest : public MovableTest::MovableFixture
{
protected:
    void SetUp() override
    {
        ActorNode::registerClass();
        MovableFixture::SetUp();
        QUADRON::ActorNodeActors::install(&actors);
    }
    void TearDown() override
    {
        MovableFixture::TearDown();
        QUADRON::ActorNodeActors::install(nullptr);
    }

    ActorNode* inScene(const char* actorTemplate)
    {
        auto* node = make<ActorNode>();
        // The template is set before the parent, so the actor is made by entering the scene and
        // not by the setter.
        node->setActorTemplate(actorTemplate);
        node->setParent(scene.getRoot());
        return node;
    }
    std::vector<ActorNode*> listed() const { return ActorNode::List::getNodes(); }

    RecordingActors actors;
    InstanceTest::PropertyChangeScene scene;
};

TEST_F(ActorNodeTest, ATemplateSetOutsideASceneMakesTheActorOnEntry)
{
    auto* node = make<ActorNode>();
    node->setAlpha(0.5f);
    node->setMergeActor(true);
    node->setUseForceLowRender(true);
    node->setActorTemplate("hero.actor");
    EXPECT_EQ(node->getProperty("actorTemplate"), "hero.actor");
    EXPECT_TRUE(actors.calls.empty());
    EXPECT_TRUE(listed().empty());

    node->setParent(scene.getRoot());
    // Entry makes the actor and then passes on the settings stored while the node was outside:
    // alpha, merging, low render.
    EXPECT_EQ(actors.calls,
              (std::vector<std::string>{"create hero.actor", "alpha 0.5 #0", "merge on #0", "low on #0"}));
    EXPECT_EQ(listed(), (std::vector<ActorNode*>{node}));

    // The same name again changes nothing and reports nothing.
    scene.changed.clear();
    actors.calls.clear();
    QUADRON::InstanceProperty* property = ClassDB::getClassProperty("ActorNode", "actorTemplate");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getListed(), 1);
    property->set(node, "hero.actor");
    EXPECT_TRUE(actors.calls.empty());
    EXPECT_TRUE(scene.changed.empty());

    // A new name inside the scene destroys the old actor before the next is made, and passes on
    // alpha but neither merging nor low render, although both are set.
    property->set(node, "villain.actor");
    EXPECT_EQ(scene.changed, (std::vector<std::string>{"actorTemplate"}));
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"destroy #0", "create villain.actor", "alpha 0.5 #1"}));
}

TEST_F(ActorNodeTest, MergingReachesAChangedActorOnlyOnReentry)
{
    ActorNode* node = inScene("hero.actor");
    node->setMergeActor(true);
    actors.calls.clear();
    node->setActorTemplate("villain.actor");
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"destroy #0", "create villain.actor", "alpha 1 #1"}));

    actors.calls.clear();
    node->setParent(nullptr);
    node->setParent(scene.getRoot());
    // Leaving destroys #1. Entry then sends the full set again, including the low render state
    // that was left at its default.
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"destroy #1", "create villain.actor", "alpha 1 #2",
                                                      "merge on #2", "low off #2"}));
}

TEST_F(ActorNodeTest, ALeavingNodeHandsItsPlaceToTheLast)
{
    ActorNode* a = inScene("a.actor");
    ActorNode* b = inScene("b.actor");
    a->setParent(nullptr);
    EXPECT_EQ(a->getActor(), nullptr);
    EXPECT_EQ(a->getListIndex(), -1);
    EXPECT_EQ(listed(), (std::vector<ActorNode*>{b}));
    // b was entered second and held index 1; it moves into slot 0, so its stored index has to be
    // updated along with the list.
    EXPECT_EQ(b->getListIndex(), 0);

    b->setPosition(V3(1.0f, 2.0f, 3.0f));
    actors.calls.clear();
    ActorNode::RenderTick();
    // b keeps token #1 although its list index is now 0, as the two numbers are independent.
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"at (1 2 3) (1 1 1) #1"}));
}

TEST_F(ActorNodeTest, AnUnloadableTemplateIsNeverListedAndPlaysNothing)
{
    ActorNode* node = inScene("broken.actor");
    EXPECT_EQ(node->getActor(), nullptr);
    EXPECT_TRUE(listed().empty());
    // With no actor the skill is dropped and alpha is merely stored, so the create call stays the
    // sole entry.
    node->playSkill("run");
    node->setAlpha(0.25f);
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"create broken.actor"}));
    EXPECT_EQ(node->getAlpha(), 0.25f);

    // Without a manager, create is not even tried, unlike with the broken template, where the
    // attempt is recorded.
    actors.manager = false;
    actors.calls.clear();
    ActorNode* without = inScene("hero.actor");
    EXPECT_EQ(without->getActor(), nullptr);
    EXPECT_TRUE(actors.calls.empty());
}

TEST_F(ActorNodeTest, EveryEntryTellsTheSceneWithOrWithoutAnActor)
{
    struct EnteredScene : InstanceTest::PropertyChangeScene
    {
        void onNodeEnter(QUADRON::Instance* node) override { entered.push_back(node); }
        std::vector<QUADRON::Instance*> entered;
    } entry;
    auto* made = make<ActorNode>();
    made->setActorTemplate("hero.actor");
    auto* broken = make<ActorNode>();
    broken->setActorTemplate("broken.actor");
    made->setParent(entry.getRoot());
    broken->setParent(entry.getRoot());
    EXPECT_EQ(entry.entered, (std::vector<QUADRON::Instance*>{made, broken}));
    EXPECT_EQ(listed(), (std::vector<ActorNode*>{made}));
    // The local scene ends with this test body, before TearDown runs, so both nodes leave it while
    // it still exists.
    made->setParent(nullptr);
    broken->setParent(nullptr);
}

TEST_F(ActorNodeTest, SkillsPlayWithTheDefaultParametersInOrder)
{
    ActorNode* node = inScene("hero.actor");
    actors.calls.clear();
    node->playSkill("attack");
    // After the name come keep events 0, play on children 0, speed 1, offset 0, both pass values
    // -1, an empty camera name and sound 1.
    EXPECT_EQ(actors.calls, (std::vector<std::string>{"play attack 0 0 1 0 -1 -1 '' 1 #0"}));
}

TEST_F(ActorNodeTest, ScriptsLoadANodeAlsoWhenNoActorWasMade)
{
    ASSERT_EQ(luaL_dostring(L, R"(
        made = ActorNode.Load("hero.actor")
        made:setAlpha(0.5)
        made:AddtoMergeActor()
        made:SetUseForceLowRender(true)
        made:RemoveFromMergeActor()
    )"),
              LUA_OK)
        << lua_tostring(L, -1);
    lua_getglobal(L, "made");
    auto* node = dynamic_cast<ActorNode*>(LUA_REGISTER::findInstance(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(node, nullptr);
    owned.push_back(node->getRuntimeID());
    // The loaded node has no parent, so its settings are stored and no actor is asked for. The
    // later removal from merging undoes the earlier addition.
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getActor(), nullptr);
    EXPECT_EQ(node->getActorTemplate(), "hero.actor");
    EXPECT_EQ(node->getAlpha(), 0.5f);
    EXPECT_FALSE(node->isMergeActor());
    EXPECT_TRUE(node->isForceLowRender());
    EXPECT_TRUE(actors.calls.empty());
}
}

// The skills and body-part changes a loading actor queues keep a script's texts until they run: a loop of them
// stops at the state's limit with Lua's own message, the node keeping no more than the limit
// allows, and the charge follows them down once they ran, and goes with the node.
TEST_F(ActorNodeTest, CallsTheActorQueuesAreChargedToTheScript)
{
    LUA_REGISTER::ScriptBounds& bounds = *LUA_REGISTER::ScriptBounds::of(L);
    for (const char* change :
         {"node:playSkill(s .. i)", "node:useBodyPart('coat', s .. i, 0)", "node:unloadBodyPart('coat', s .. i)"})
    {
        SCOPED_TRACE(change);
        ActorNode* node = inScene("hero.actor");
        LUA_REGISTER::pushInstance(L, node);
        lua_setglobal(L, "node");
        const std::size_t chargedBefore = TestSupport::expectCallLoopRefusedAtTheLimit(L, bounds, change);
        // Shows that the loop was stopped after calls had really been queued, not at its first
        // step.
        EXPECT_GT(actors.keptBytes, std::size_t(10000));
        EXPECT_GE(bounds.nativeBytesInUse(), chargedBefore + actors.keptBytes);

        actors.answer();
        // answer() alone does not touch the charge; the next call on the node brings it up to
        // date. This call queues 200 bytes itself, which the slack of 1000 covers.
        ASSERT_EQ(TestSupport::runLuaInCall(L, "node:unloadBodyPart('', '')"), "");
        EXPECT_LE(bounds.nativeBytesInUse(), chargedBefore + 1000);
        // Leaves over 10000 bytes queued, so the node goes while a charge is still outstanding.
        // Clearing the global lets the collector take the script's reference.
        ASSERT_EQ(TestSupport::runLuaInCall(L, "node:useBodyPart('coat', ('x'):rep(10000), 0) node = nil"), "");
        node->destroy();
        sceneManager.processRemoveList();
        lua_gc(L, LUA_GCCOLLECT, 0);
        EXPECT_EQ(bounds.nativeBytesInUse(), chargedBefore);
        actors.answer();
    }
}
