/*
 * Checks what happens when instances enter, change and leave scenes, and what the scene hears
 * about groups and property changes. A probe instance writes its notifications and scene signals
 * into one shared event log, while a recording scene keeps a log of the calls made to it. Cases
 * build small trees, clear the logs and compare the complete sequence after a single step, so both
 * the order and the absence of extra events are tested. Several cases change the tree or the scene
 * from inside a signal handler, while a walk is still running.
 */
#include "InstanceTestSupport.h"

#include "logic/instance/Scene.h"

#include <string>
#include <utility>

using QUADRON::Instance;
using QUADRON::Scene;

namespace
{
using EventLog = std::vector<std::string>;

// Records every group call and leaving it hears.
class RecordingScene : public Scene
{
public:
    using Scene::Scene;

    Group* addToGroup(const ZEPH::String& name, Instance* instance) override
    {
        calls.push_back("add " + std::string(name.c_str()) + " " + instance->getName().c_str());
        // Passed on to the real scene so that findGroup and the member lists work as usual; the
        // call is logged first.
        return Scene::addToGroup(name, instance);
    }
    void removeFromGroup(const ZEPH::String& name, Instance* instance) override
    {
        calls.push_back("remove " + std::string(name.c_str()) + " " + instance->getName().c_str());
        Scene::removeFromGroup(name, instance);
    }
    // Only logged and, unlike the group calls, not passed on to the base.
    void onInstanceLeave(Instance* instance) override { calls.push_back(std::string("leave ") + instance->getName().c_str()); }
    bool takesPropertyChanges() const override { return true; }
    void onPropertyChanged(Instance* instance, const ZEPH::String& name, const ZEPH::String& text) override
    {
        calls.push_back(std::string("changed ") + instance->getName().c_str() + " " + name.c_str() + "=" + text.c_str());
    }

    EventLog calls;
};

// Logs its scene notifications ("R 1") and the scene signals ("R enter_scene") in arrival order.
class SceneProbe : public Instance
{
public:
    // The log is borrowed, not owned, and must outlive the probe.
    SceneProbe(const char* name, EventLog* log) : m_pLog(log)
    {
        setName(name);
        for (const QUADRON::Signal* signal :
             {&QUADRON::Signals::enter_scene, &QUADRON::Signals::ready, &QUADRON::Signals::on_exit_scene})
        {
            // The handler reads the name when the signal arrives, so a probe renamed later is
            // logged under its new name.
            connect(*signal, [this](const ZEPH::String& signalName, const QUADRON::Variant* const*, std::int32_t) {
                m_pLog->push_back(std::string(getName().c_str()) + " " + signalName.c_str());
            });
        }
    }

    void notification(std::int32_t code, bool reversed) override
    {
        Instance::notification(code, reversed);
        // In the expected logs 1 comes with enter_scene, 2 with on_exit_scene and 19 with ready.
        // The number stands before the signal each time, so the signal is sent after the
        // notification has returned.
        if (code == 1 || code == 2 || code == 19)
            m_pLog->push_back(std::string(getName().c_str()) + " " + std::to_string(code));
    }

private:
    EventLog* m_pLog;
};

class InstanceScene : public InstanceTest::InstanceFixture
{
protected:
    SceneProbe* node(const char* name) { return make<SceneProbe>(name, &events); }

    // R with children A (child A1) and B.
    SceneProbe* twoBranches()
    {
        SceneProbe* root = node("R");
        SceneProbe* a = node("A");
        // The tree is put together outside any scene, so no walk runs until the root is given one.
        node("A1")->setParent(a);
        a->setParent(root);
        node("B")->setParent(root);
        return root;
    }

    RecordingScene scene;
    RecordingScene otherScene;
    EventLog events;
};
}

TEST_F(InstanceScene, SubtreeEntersThenBecomesReadyThenLeavesInWalkOrder)
{
    SceneProbe* root = twoBranches();
    events.clear();
    root->setScene(&scene);
    // Two full passes, each with parents before children: the whole subtree enters before the
    // first node becomes ready, so a ready handler finds every node below it already in the scene.
    const EventLog entered{"R 1",  "R enter_scene", "A 1",  "A enter_scene", "A1 1",  "A1 enter_scene",
                           "B 1",  "B enter_scene", "R 19", "R ready",       "A 19",  "A ready",
                           "A1 19", "A1 ready",     "B 19", "B ready"};
    EXPECT_EQ(events, entered);
    Instance* a1 = root->getChildAt(0)->getChildAt(0);
    EXPECT_EQ(a1->getScene(), &scene);
    EXPECT_TRUE(a1->isInScene() && a1->isReady());

    events.clear();
    root->setScene(nullptr);
    // Children leave before their parent, but siblings keep their forward order: A1, A, B and then
    // R.
    const EventLog left{"A1 2", "A1 on_exit_scene", "A 2", "A on_exit_scene",
                        "B 2",  "B on_exit_scene",  "R 2", "R on_exit_scene"};
    EXPECT_EQ(events, left);
    EXPECT_EQ(a1->getScene(), nullptr);
    EXPECT_FALSE(a1->isInScene() || a1->isReady());
}

TEST_F(InstanceScene, SettingTheSameSceneDoesNothingAndAnotherSceneExitsFirst)
{
    SceneProbe* root = node("R");
    root->setScene(&scene);
    events.clear();
    root->setScene(&scene);
    EXPECT_TRUE(events.empty());

    root->setScene(&otherScene);
    // The change is a full exit followed by an enter and a ready walk, never a direct switch.
    EXPECT_EQ(events, (EventLog{"R 2", "R on_exit_scene", "R 1", "R enter_scene", "R 19", "R ready"}));
    EXPECT_EQ(root->getScene(), &otherScene);
}

// A handler of the leave (the node's own, or a child's) that puts the node in a scene, the one it
// leaves included, has it there once the leave is over: one walk out, then one walk in.
TEST_F(InstanceScene, AScenePutByALeaveHandlerIsEnteredOnceTheLeaveIsOver)
{
    struct Case
    {
        const char* name;
        const char* heardBy;
        bool backToTheSameScene;
    };
    const Case cases[] = {
        {"its own handler, another scene", "R", false},
        {"its own handler, the scene it leaves", "R", true},
        {"a child's handler, another scene", "C", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneProbe* root = node("R");
        SceneProbe* child = node("C");
        child->setParent(root);
        root->setScene(&scene);
        RecordingScene* const put = c.backToTheSameScene ? &scene : &otherScene;
        SceneProbe* heard = std::string(c.heardBy) == "R" ? root : child;
        bool moved = false;
        heard->connect(QUADRON::Signals::on_exit_scene,
                       [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) {
                           // The handler stays connected, and the clean-up at the end of the round
                           // makes it fire again. The flag lets it act only the first time;
                           // otherwise the node would be put back into a scene on its final leave.
                           if (!std::exchange(moved, true))
                               root->setScene(put);
                       });
        events.clear();
        root->setScene(nullptr);
        // One sequence holds for all the cases: the child's handler runs while the root has not
        // left yet, and still the walk out is finished before the walk in begins.
        EXPECT_EQ(events, (EventLog{"C 2", "C on_exit_scene", "R 2", "R on_exit_scene", "R 1", "R enter_scene", "C 1",
                                    "C enter_scene", "R 19", "R ready", "C 19", "C ready"}));
        for (Instance* instance : {static_cast<Instance*>(root), static_cast<Instance*>(child)})
        {
            EXPECT_EQ(instance->getScene(), put);
            EXPECT_TRUE(instance->isInScene() && instance->isReady());
        }
        // Leaves while the variables the handler captured by reference are still alive, and so
        // that the next round starts with nothing of this one in a scene.
        root->setScene(nullptr);
    }
}

TEST_F(InstanceScene, UnderAParentThatIsNotReadyOnlyTheEnterWalkRuns)
{
    SceneProbe* parent = node("P");
    // With no parent above it, the node enters and becomes ready in this one call.
    parent->setScene(&scene);
    // A parent that has entered but whose ready walk is still to come.
    SceneProbe* waiting = node("W");
    waiting->connect(QUADRON::Signals::enter_scene, [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) {
        // Keeps the handler from adding a second child if it hears the signal again.
        if (waiting->getChildrenCount() == 0)
        {
            SceneProbe* child = node("C");
            child->setParent(waiting);
            // Joining a parent that is in a scene makes the child enter at once, but it is not
            // ready before its parent is.
            EXPECT_TRUE(child->isInScene());
            EXPECT_FALSE(child->isReady());
        }
    });
    events.clear();
    waiting->setParent(parent);
    // C joined under W while W had entered but was not ready: enter only, then W's ready walk reaches it.
    EXPECT_EQ(events, (EventLog{"W 1", "W enter_scene", "C 1", "C enter_scene", "W 19", "W ready", "C 19",
                                "C ready"}));
}

TEST_F(InstanceScene, AChildAddedByAnEnterHandlerEntersInTheSameWalk)
{
    SceneProbe* root = node("R");
    root->connect(QUADRON::Signals::enter_scene, [&](const ZEPH::String&, const QUADRON::Variant* const*, std::int32_t) {
        // The child is attached after the root has entered but before the walk goes on to the
        // children.
        node("late")->setParent(root);
    });
    root->setScene(&scene);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_TRUE(root->getChildAt(0)->isInScene());
    EXPECT_TRUE(root->getChildAt(0)->isReady());
    // Attaching to an entered parent and the walk itself could each bring the child in; it must
    // enter only once.
    EXPECT_EQ(std::count(events.begin(), events.end(), "late 1"), 1);
}

TEST_F(InstanceScene, MovingBetweenParentsOfOneSceneRunsNoWalk)
{
    SceneProbe* first = node("F");
    SceneProbe* second = node("S");
    SceneProbe* child = node("C");
    first->setScene(&scene);
    second->setScene(&scene);
    child->setParent(first);
    events.clear();
    // Both parents are in the same scene, so the child neither leaves nor enters and stays ready
    // throughout.
    child->setParent(second);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(child->isReady());
}

TEST_F(InstanceScene, GroupsFollowTheSceneAndAreClearedOnLeaving)
{
    SceneProbe* root = node("R");
    // Outside a scene the membership is kept on the instance alone; the scene is told when the
    // instance enters it.
    root->addToGroup("outside", true);
    root->addToGroup("outside", false); // a second join keeps the first flag
    EXPECT_TRUE(scene.calls.empty());
    root->setScene(&scene);
    root->addToGroup("inside", false);
    EXPECT_EQ(scene.calls, (EventLog{"add outside R", "add inside R"}));
    EXPECT_EQ(root->getPersistentGroupCount(), 1);
    ASSERT_NE(scene.findGroup("outside"), nullptr);
    EXPECT_EQ(scene.findGroup("outside")->members.size(), 1u);
    const Instance::GroupInfoList groups = root->getGroupsInfo();
    ASSERT_EQ(groups.size(), 2u);
    // The list is sorted by name, not by order of joining: "inside" was joined last but comes
    // first.
    EXPECT_EQ(groups[0].name, "inside");
    EXPECT_FALSE(groups[0].persistent);
    EXPECT_EQ(groups[1].name, "outside");
    EXPECT_TRUE(groups[1].persistent);

    scene.calls.clear();
    // Leaving a group that was never joined does not reach the scene.
    root->removeFromGroup("never");
    EXPECT_TRUE(scene.calls.empty());

    root->setScene(nullptr);
    // The groups are left first, in name order, and the scene hears of the leave last. The
    // persistent group is dropped along with the other.
    EXPECT_EQ(scene.calls, (EventLog{"remove inside R", "remove outside R", "leave R"}));
    EXPECT_TRUE(root->getGroupsName().empty());
    EXPECT_EQ(root->getPersistentGroupCount(), 0);
    EXPECT_EQ(scene.findGroup("outside"), nullptr); // the last member took the group with it
}

TEST_F(InstanceScene, DestroyTakesTheInstanceOutOfItsScene)
{
    SceneProbe* root = node("R");
    root->setScene(&scene);
    root->addToGroup("g", false);
    root->destroy();
    // The scene link and the group are gone as soon as destroy returns. Reading root here relies
    // on the object itself not being deleted yet.
    EXPECT_EQ(root->getScene(), nullptr);
    EXPECT_EQ(scene.findGroup("g"), nullptr);
}

TEST_F(InstanceScene, PropertyChangesReachTheSceneTheInstanceIsIn)
{
    RecordingScene serverScene(world.get());
    // This instance is in no scene, so its new name must not appear in the log.
    Instance* outside = make();
    outside->setName("quiet");
    Instance* member = make();
    member->setScene(&serverScene);
    // Set after entering the scene, so this write is the first one reported.
    member->setName("loud");
    // Written by name, the setter reports and then the generic write reports again.
    member->setProperty("isLockedInEditor", "true");
    EXPECT_EQ(serverScene.calls, (EventLog{"changed loud name=loud", "changed loud isLockedInEditor=true",
                                           "changed loud isLockedInEditor=true"}));
    member->setScene(nullptr); // the scene goes before the fixture's clean-up
}
