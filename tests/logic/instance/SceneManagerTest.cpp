#include "logic/instance/PartStorage.h"
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "tests/logic/instance/InstanceTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace InstanceTest
{
namespace
{
using Trace = std::vector<std::string>;
Trace* g_sceneManagerTrace = nullptr;

int traceFromScript(lua_State* L)
{
    g_sceneManagerTrace->emplace_back(luaL_checkstring(L, 1));
    return 0;
}

// An instance that traces its deletion and runs a handler on each notification.
class Traced : public QUADRON::Instance
{
public:
    explicit Traced(const char* name) { setName(name); }
    ~Traced() override { g_sceneManagerTrace->push_back("delete:" + std::string(getName().c_str())); }

    void notification(std::int32_t code, bool reversed) override
    {
        Instance::notification(code, reversed);
        if (onNotification)
            onNotification(code);
    }

    std::function<void(std::int32_t)> onNotification;
};

// The scripts trace "mark:" and "remove:" calls; the collision dispatch traces "dispatch".
class SceneManagerTest : public InstanceFixture
{
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        g_sceneManagerTrace = &trace;
        lua_register(L, "trace", &traceFromScript);
        run(R"(
            -- By "remove_instance" the instance has left the id maps, so its methods no longer
            -- reach it: scripts know it by the object they were given at the mark.
            names = {}
            function mark_remove_instance(o) names[o] = o:getName() trace("mark:" .. names[o]) end
            function remove_instance(o) trace("remove:" .. tostring(names[o])) end
        )");
        QUADRON::SceneManager::setCollisionDispatchHook([this] { trace.push_back("dispatch"); });
        scene = sceneManager.createScene(nullptr);
    }

    void TearDown() override
    {
        QUADRON::SceneManager::setCollisionDispatchHook(nullptr);
        sceneManager.releaseAllScenes();
        InstanceFixture::TearDown();
        g_sceneManagerTrace = nullptr;
    }

    void run(const char* chunk) { ASSERT_EQ(luaL_dostring(L, chunk), LUA_OK) << lua_tostring(L, -1); }

    // A node of the scene's tree.
    Traced* node(const char* name)
    {
        Traced* made = make<Traced>(name);
        made->setParent(scene->getRoot());
        return made;
    }

    // A scene node that traces "tick:" or "late:" and runs the action on its tick.
    Traced* ticker(const char* name, std::int32_t group, std::function<void()> action = {})
    {
        Traced* made = node(name);
        const std::int32_t code = QUADRON::CanTick::TickNotificationBase + group;
        made->onNotification = [this, made, code, group, action](std::int32_t heard) {
            if (heard != code)
                return;
            trace.push_back((group == 0 ? "tick:" : "late:") + std::string(made->getName().c_str()));
            if (action)
                action();
        };
        made->enableTick(group);
        return made;
    }

    Trace trace;
    QUADRON::Scene* scene = nullptr;
};

TEST_F(SceneManagerTest, DestroyingTwiceTellsTheScriptsOnce)
{
    Traced* a = make<Traced>("a");
    a->destroy();
    a->destroy();
    sceneManager.queueRemoveInstance(a);
    EXPECT_EQ(sceneManager.getPendingRemovalCount(), 1u);
    sceneManager.lateTick();
    EXPECT_EQ(trace, (Trace{"mark:a", "dispatch", "remove:a", "delete:a"}));
}

// A game that does not listen for removals defines neither hook: destroying logs nothing then,
// while a hook that fails is still reported and the instance still goes.
TEST_F(SceneManagerTest, UndefinedRemovalHooksAreSilentAndAFailingOneIsReported)
{
    struct Case
    {
        const char* scripts;
        bool reported;
    } cases[] = {
        {"mark_remove_instance = nil remove_instance = nil", false},
        {"mark_remove_instance = 3 remove_instance = {}", false},
        {"function mark_remove_instance(o) error('mark fails') end remove_instance = nil", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scripts);
        run(c.scripts);
        trace.clear();
        const std::size_t logged = LogCapture::texts().size();
        const std::size_t failures = LogCapture::countContaining("mark fails");
        make<Traced>("a")->destroy();
        sceneManager.lateTick();
        EXPECT_EQ(trace, (Trace{"dispatch", "delete:a"}));
        if (c.reported)
        {
            EXPECT_GT(LogCapture::countContaining("mark fails"), failures);
        }
        else
        {
            EXPECT_EQ(LogCapture::texts().size(), logged) << "a destroy logs nothing";
        }
    }
}

TEST_F(SceneManagerTest, DestroyedDuringATickWaitsForTheEndOfTheNextLateTick)
{
    Traced* victim = node("v");
    const std::int64_t victimId = victim->getRuntimeID();
    ticker("t", 0, [victim] { victim->destroy(); });
    ticker("l", 1);

    sceneManager.tick(50);
    EXPECT_EQ(trace, (Trace{"tick:t", "mark:v"}));
    // Still in memory, but out of the tree, the scene and the id maps.
    EXPECT_TRUE(victim->getRemoved());
    EXPECT_EQ(victim->getParent(), nullptr);
    EXPECT_EQ(victim->getScene(), nullptr);
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(victimId), nullptr);

    trace.clear();
    sceneManager.lateTick();
    EXPECT_EQ(trace, (Trace{"dispatch", "late:l", "remove:v", "delete:v"}));
}

// The late phase's removals come first, then the collision dispatch, then the scenes' late
// ticks, then what was destroyed outside the late phase.
TEST_F(SceneManagerTest, DestroyedDuringALateTickIsDeletedAtTheStartOfTheFollowingOne)
{
    Traced* lateVictim = node("w");
    Traced* earlyVictim = node("x");
    bool destroyLate = true;
    ticker("l", 1, [&] {
        if (destroyLate)
            lateVictim->destroy();
        destroyLate = false;
    });

    sceneManager.lateTick();
    EXPECT_EQ(trace, (Trace{"dispatch", "late:l", "mark:w"}));

    trace.clear();
    earlyVictim->destroy();
    sceneManager.lateTick();
    EXPECT_EQ(trace, (Trace{"mark:x", "remove:w", "delete:w", "dispatch", "late:l", "remove:x", "delete:x"}));
}

// A handler that destroys more instances: each is told and deleted once (the sanitizer build
// shows any second deletion or walk over a reallocated list).
TEST_F(SceneManagerTest, InstancesDestroyedByARemovalHandlerAreToldAndDeletedOnce)
{
    make<Traced>("a");
    Traced* b = make<Traced>("b");
    Traced* c = make<Traced>("c");
    run(("victims = {Instance.getByRuntimeId(" + std::to_string(b->getRuntimeID()) + "), Instance.getByRuntimeId(" +
         std::to_string(c->getRuntimeID()) + ")}")
            .c_str());
    run(R"(
        function remove_instance(o)
            trace("remove:" .. names[o])
            if names[o] == "a" then victims[1]:destroy() victims[2]:destroy() end
        end
    )");
    QUADRON::Instance::getByRuntimeId(owned[0])->destroy();
    sceneManager.lateTick();
    EXPECT_EQ(trace, (Trace{"mark:a", "dispatch", "remove:a", "mark:b", "mark:c", "delete:a", "remove:b",
                            "delete:b", "remove:c", "delete:c"}));
    EXPECT_EQ(sceneManager.getPendingRemovalCount(), 0u);
}

// A mark handler that gives the instance on its way out a new child, or a child still being
// taken down a new sibling: the newcomer is left without a parent rather than under a deleted one.
TEST_F(SceneManagerTest, AChildAddedByAMarkHandlerIsNotLeftUnderTheDeletedParent)
{
    for (const char* marked : {"p", "c"})
    {
        SCOPED_TRACE(marked);
        Traced* parent = make<Traced>("p");
        make<Traced>("c")->setParent(parent);
        run(("target = Instance.getByRuntimeId(" + std::to_string(parent->getRuntimeID()) + ")").c_str());
        run((std::string("function mark_remove_instance(o) trace('mark:' .. o:getName()) "
                         "if o:getName() == '") + marked + "' then "
                         "adopted = Instance.Create('Folder') adopted:setName('new') adopted:setParent(target) end end")
                .c_str());
        const std::size_t warned = LogCapture::countContaining("new joined p while it was destroyed");
        parent->destroy();
        sceneManager.processRemoveList();
        ASSERT_EQ(eval("adopted:getParent()"), "nil");
        EXPECT_EQ(LogCapture::countContaining("new joined p while it was destroyed"), warned + 1);
        run("adopted:destroy() adopted = nil");
        sceneManager.processRemoveList();
        trace.clear();
    }
}

// A scene released from inside its own tick or late tick (a script's handler, say) leaves the
// manager at once and is deleted once the walk over the scenes is over.
TEST_F(SceneManagerTest, ASceneReleasedDuringItsOwnTickIsDeletedAfterTheWalk)
{
    for (const std::int32_t group : {0, 1})
    {
        SCOPED_TRACE(group);
        const std::int64_t id = scene->getId();
        ticker("first", group, [this, id] { sceneManager.releaseScene(id); });
        ticker("second", group);
        if (group == 0)
            sceneManager.tick(50);
        else
            sceneManager.lateTick();
        EXPECT_EQ(sceneManager.getScene(id), nullptr);
        EXPECT_EQ(sceneManager.getSceneCount(), 0u);
        sceneManager.lateTick();
        EXPECT_EQ(sceneManager.getPendingRemovalCount(), 0u);
        trace.clear();
        scene = sceneManager.createScene(nullptr);
    }
}

TEST_F(SceneManagerTest, ScenesHaveIdsFromOneNeverReusedAndAreListedInIdOrder)
{
    EXPECT_EQ(scene->getId(), 1);
    QUADRON::Scene* second = sceneManager.createScene(nullptr);
    EXPECT_EQ(second->getId(), 2);
    EXPECT_EQ(sceneManager.getScene(2), second);

    const std::size_t before = LogCapture::countContaining("SceneManager release scene");
    sceneManager.releaseScene(static_cast<QUADRON::Scene*>(nullptr));
    EXPECT_EQ(LogCapture::countContaining("SceneManager release scene"), before);
    const std::size_t unknownBefore = LogCapture::countContaining("cannot get scene by id:99");
    sceneManager.releaseScene(std::int64_t{99});
    EXPECT_EQ(LogCapture::countContaining("SceneManager release scene cannot get scene by id:99"), unknownBefore + 1);
    EXPECT_EQ(sceneManager.getSceneCount(), 2u);

    const std::size_t successBefore = LogCapture::countContaining("SceneManager release scene by id:1 success");
    sceneManager.releaseScene(std::int64_t{1});
    EXPECT_EQ(LogCapture::countContaining("SceneManager release scene by id:1 success"), successBefore + 1);
    EXPECT_EQ(sceneManager.getScene(1), nullptr);
    QUADRON::Scene* third = sceneManager.createScene(nullptr);
    EXPECT_EQ(third->getId(), 3);
    EXPECT_EQ(sceneManager.getAllScene(), (QUADRON::SceneManager::SceneList{second, third}));
    scene = nullptr;
}

TEST_F(SceneManagerTest, ReleasingASceneDeletesItsTreeOnTheNextRemovalPass)
{
    Traced* child = node("child");
    const std::int64_t rootId = scene->getRoot()->getRuntimeID();
    sceneManager.releaseScene(scene);
    scene = nullptr;
    EXPECT_TRUE(child->getRemoved());
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(rootId), nullptr);
    sceneManager.lateTick();
    // The child leaves first (its parent destroys its children before itself); the root follows.
    EXPECT_EQ(trace, (Trace{"mark:child", "mark:", "dispatch", "remove:child", "delete:child", "remove:"}));
}

TEST_F(SceneManagerTest, PartStorageIsOutsideEveryScene)
{
    QUADRON::PartStorage* storage = sceneManager.getPartStorage();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->getScene(), nullptr);
    Traced* held = make<Traced>("held");
    held->setParent(storage);
    EXPECT_FALSE(held->isInScene());
    held->setParent(scene->getRoot());
    EXPECT_TRUE(held->isInScene());

    // Reached by scripts (through a part it holds, say), it stays the manager's: neither
    // destroyed nor moved under an instance whose end would take it along.
    held->setParent(storage);
    const std::int64_t storageId = storage->getRuntimeID();
    run(("storage = Instance.getByRuntimeId(" + std::to_string(storageId) + ") storage:destroy()").c_str());
    sceneManager.lateTick();
    ASSERT_EQ(QUADRON::Instance::getByRuntimeId(storageId), storage);
    EXPECT_EQ(held->getParent(), storage);
    EXPECT_GE(LogCapture::countContaining("(PartStorage) is held by its owner"), 1u);
    Traced* other = make<Traced>("other");
    storage->setParent(other);
    EXPECT_EQ(storage->getParent(), nullptr);
    run("storage = nil");
}

using TickList = SceneManagerTest;

TEST_F(TickList, EnablingTwiceListsOnceAndDisablingAnUnlistedNodeChangesNothing)
{
    Traced* a = node("a");
    a->enableTick(0);
    a->enableTick(0);
    EXPECT_EQ(scene->getTickList(0).size(), 1u);
    a->disableTick(1);
    a->disableTick(0);
    a->disableTick(0);
    EXPECT_TRUE(scene->getTickList(0).empty());
    EXPECT_EQ(a->getTickIndex(0), -1);
}

TEST_F(TickList, DisablingTheFirstMovesTheLastIntoItsPlace)
{
    Traced* a = node("a");
    Traced* b = node("b");
    Traced* c = node("c");
    for (Traced* n : {a, b, c})
        n->enableTick(0);
    a->disableTick(0);
    EXPECT_EQ(scene->getTickList(0), (QUADRON::Scene::NodeList{c, b}));
    EXPECT_EQ(c->getTickIndex(0), 0);
    EXPECT_EQ(b->getTickIndex(0), 1);
}

// The walk covers the list as it stood: a node that left during it is skipped, one that joined
// waits for the next walk.
TEST_F(TickList, AWalkSkipsNodesThatLeftAndMissesNodesThatJoined)
{
    Traced* b = nullptr;
    Traced* a = nullptr;
    Traced* late = node("d");
    a = ticker("a", 0, [&] {
        a->disableTick(0);
        b->disableTick(0);
        late->enableTick(0);
    });
    b = ticker("b", 0);
    ticker("c", 0);
    late->onNotification = [&](std::int32_t code) {
        if (code == 14)
            trace.push_back("tick:d");
    };

    scene->tick();
    EXPECT_EQ(trace, (Trace{"tick:a", "tick:c"}));
    trace.clear();
    scene->tick();
    EXPECT_EQ(trace, (Trace{"tick:c", "tick:d"}));
}

TEST_F(TickList, ANodeWithoutSceneIsNotListed)
{
    Traced* loose = make<Traced>("loose");
    const std::size_t before = LogCapture::countContaining("Cannot tick a node without scene attached");
    loose->enableTick(0);
    EXPECT_EQ(LogCapture::countContaining("Cannot tick a node without scene attached"), before + 1);
    EXPECT_EQ(loose->getTickIndex(0), -1);
}

// Leaving the scene takes a node out of its lists, so a deleted node is never notified.
TEST_F(TickList, LeavingTheSceneEndsTheTicks)
{
    Traced* a = ticker("a", 0);
    a->setParent(nullptr);
    EXPECT_EQ(a->getTickIndex(0), -1);
    EXPECT_TRUE(scene->getTickList(0).empty());
}
}
}
