/*
 * Checks a scene directly and through scripts: groups, tick lists and batches, its root, the
 * terrain made on request, and what becomes of the tree when the scene ends. Most cases build the
 * scene as a local, so the end of a block is the scene's end; processRemoveList() then deletes
 * what that left queued. The terrain creator is set for the class and not for one scene, and it
 * refers to the locals of a case, so each case that sets it clears it again.
 */
#include "logic/instance/Scene.h"
#include "logic/instance/Workspace.h"
#include "tests/logic/instance/InstanceTestSupport.h"

#include <cstddef>
#include <memory>
#include <string>

namespace InstanceTest
{
namespace
{
using LogicScene = InstanceFixture;

TEST_F(LogicScene, GroupsKeepANodeOnceAndVanishWithTheirLastNode)
{
    QUADRON::Scene scene(1, nullptr, world.get());
    Probe* a = probe("a");
    Probe* b = probe("b");
    scene.addToGroup("g", a);
    scene.addToGroup("g", a);
    scene.addToGroup("g", b);
    EXPECT_EQ(scene.getNodesInGroup("g").size(), 2u);

    log.clear();
    scene.notifyGroupNodes("g", 77);
    // Nodes are notified in the order they joined, and a, though added twice, hears once.
    EXPECT_EQ(log, (NotificationLog{{"a", 77}, {"b", 77}}));

    scene.removeFromGroup("g", a);
    scene.removeFromGroup("g", b);
    EXPECT_EQ(scene.findGroup("g"), nullptr);
    // Marking a group that has vanished must not bring it back.
    scene.markGroupChanged("g");
    EXPECT_EQ(scene.findGroup("g"), nullptr);
    EXPECT_TRUE(scene.getNodesInGroup("g").empty());
}

TEST_F(LogicScene, TickListRemovalFromTheMiddleMovesTheLast)
{
    QUADRON::Scene scene(1, nullptr, world.get());
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    for (Probe* p : {a, b, c})
        scene.addTickNode(0, p);
    scene.addTickNode(1, b);
    // From a, b, c the last node moves into the gap: c goes from index 2 to 1 and a stays at 0.
    // Only list 0 changes; b remains in list 1.
    scene.removeTickNode(0, b);
    EXPECT_EQ(b->getTickIndex(0), -1);
    EXPECT_EQ(c->getTickIndex(0), 1);
    EXPECT_EQ(a->getTickIndex(0), 0);

    log.clear();
    scene.tick();
    scene.lateTick();
    // The code is 14 plus the number of the list: tick() sends 14 to list 0 and lateTick() sends
    // 15 to list 1.
    EXPECT_EQ(log, (NotificationLog{{"a", 14}, {"c", 14}, {"b", 15}}));
}

// A batch that logs its runs beside the nodes' notifications and counts its deletion.
class LoggingBatch : public QUADRON::SceneTickBatch
{
public:
    // Keeps references to the log and the counter, so both have to outlive the scene that deletes
    // the batch.
    LoggingBatch(const char* name, NotificationLog& log, int& deleted)
        : m_name(name), m_log(log), m_deleted(deleted)
    {
    }
    ~LoggingBatch() override { ++m_deleted; }
    void runTick() override { m_log.emplace_back(m_name, 14); }

private:
    std::string m_name;
    NotificationLog& m_log;
    int& m_deleted;
};

TEST_F(LogicScene, TickBatchesRunOncePerKeyBeforeGroupZerosNodesAndDieWithTheScene)
{
    int deleted = 0;
    // The keys are addresses. Both variables hold the same value, and only where they lie tells
    // them apart.
    const char first = 0;
    const char second = 0;
    {
        QUADRON::Scene scene(1, nullptr, world.get());
        Probe* a = probe("a");
        scene.addTickNode(0, a);
        EXPECT_EQ(scene.findTickBatch(&first), nullptr);
        QUADRON::SceneTickBatch& kept =
            scene.keepTickBatch(&first, std::make_unique<LoggingBatch>("first", log, deleted));
        // A second batch under a kept key is dropped: the kept one answers.
        EXPECT_EQ(&scene.keepTickBatch(&first, std::make_unique<LoggingBatch>("again", log, deleted)), &kept);
        // The refused batch is already deleted when the call returns.
        EXPECT_EQ(deleted, 1);
        scene.keepTickBatch(&second, std::make_unique<LoggingBatch>("second", log, deleted));
        EXPECT_EQ(scene.findTickBatch(&first), &kept);

        log.clear();
        scene.tick();
        scene.lateTick();
        // The batches run in the order they were kept and before the node, although the node was
        // added first. The late tick adds nothing.
        EXPECT_EQ(log, (NotificationLog{{"first", 14}, {"second", 14}, {"a", 14}}));
    }
    // One refused batch, and the two kept ones that went with the scene.
    EXPECT_EQ(deleted, 3);
}

TEST_F(LogicScene, AFreshSceneHasAWorkspaceRootAlreadyInIt)
{
    QUADRON::Scene scene(1, nullptr, world.get());
    QUADRON::Workspace* root = scene.getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTypeNameText(), "Workspace");
    EXPECT_TRUE(root->isA("Workspace") && root->isA("Instance"));
    EXPECT_TRUE(root->isKindOf(QUADRON::Instance::staticTypeName()));
    // The root is in the scene from the start, without having been parented to anything.
    EXPECT_TRUE(root->isInScene() && root->isReady());
    EXPECT_EQ(root->getScene(), &scene);
    EXPECT_TRUE(scene.getEditorCanCollide());
    EXPECT_EQ(ClassDB::getScriptName("Workspace"), "Workspace");

    Probe* child = probe("child");
    child->setParent(root);
    EXPECT_EQ(child->getScene(), &scene);
}

TEST_F(LogicScene, DestructionHandsTheRootTreeToTheSceneManager)
{
    std::int64_t rootId = 0;
    Probe* child = probe("child");
    {
        QUADRON::Scene scene(1, nullptr, world.get());
        // Only the id is kept for later, to ask after the root once the scene is gone.
        rootId = scene.getRoot()->getRuntimeID();
        child->setParent(scene.getRoot());
    }
    // Removed at once (out of the scene, the scripts told), deleted on the manager's next pass.
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(rootId), nullptr);
    EXPECT_TRUE(child->getRemoved());
    EXPECT_EQ(child->getScene(), nullptr);
    // The child and the root. Both stay in memory until the pass below, which is why the child can
    // still be asked here.
    EXPECT_EQ(eval("#removed"), "2");
    sceneManager.processRemoveList();
}

TEST_F(LogicScene, TerrainIsCreatedUnderTheRootOnlyWhenAskedAndNoneIsLive)
{
    std::vector<std::string> names;
    QUADRON::Scene::setTerrainCreator([&](const ZEPH::String& mapName) -> QUADRON::Instance* {
        names.emplace_back(mapName.c_str());
        return make<QUADRON::Instance>();
    });
    QUADRON::Scene scene(1, nullptr, world.get());
    // Asking with false only looks and must not call the creator; the names collected there count
    // its calls.
    EXPECT_EQ(scene.getTerrain(false), nullptr);
    QUADRON::Instance* first = scene.getTerrain(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), scene.getRoot());
    EXPECT_TRUE(first->isInScene());
    EXPECT_EQ(scene.getTerrain(true), first);
    EXPECT_EQ(names.size(), 1u);

    // A terrain that was removed is not handed out again, even after it is deleted.
    first->destroy();
    sceneManager.processRemoveList();
    EXPECT_EQ(scene.getTerrain(false), nullptr);
    QUADRON::Instance* second = scene.getTerrain(true);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getParent(), scene.getRoot());
    EXPECT_EQ(names.size(), 2u);
    QUADRON::Scene::setTerrainCreator(nullptr);
}

// Each one made where the one before was deleted, as an allocator may place them.
class SameSlotInstance : public QUADRON::Instance
{
public:
    // Hands out the same buffer every time, so a new instance gets the address of the one before.
    // Only one may be alive at a time.
    static void* operator new(std::size_t size)
    {
        EXPECT_LE(size, sizeof(slot));
        return slot;
    }
    // The buffer is static and did not come from the heap, so there is nothing to give back.
    static void operator delete(void*) {}

private:
    alignas(std::max_align_t) static inline unsigned char slot[4096];
};

TEST_F(LogicScene, ATerrainMadeWhereADeletedOneLayIsTheScenesTerrain)
{
    QUADRON::Scene::setTerrainCreator([&](const ZEPH::String&) -> QUADRON::Instance* {
        return make<SameSlotInstance>();
    });
    QUADRON::Scene scene(1, nullptr, world.get());
    QUADRON::Instance* first = scene.getTerrain(true);
    ASSERT_NE(first, nullptr);
    first->destroy();
    sceneManager.processRemoveList();
    QUADRON::Instance* second = scene.getTerrain(true);
    // Makes sure the case is the intended one: a new instance at the old address. A scene that
    // remembered the removed terrain by its pointer would take the new one for it.
    ASSERT_EQ(second, first);
    // Else the next ask would make a third over the live second.
    ASSERT_EQ(scene.getTerrain(false), second);
    EXPECT_EQ(scene.getTerrain(true), second);
    second->destroy();
    sceneManager.processRemoveList();
    QUADRON::Scene::setTerrainCreator(nullptr);
}

TEST_F(LogicScene, ScriptsReachGroupsRootAndFields)
{
    QUADRON::Scene scene(7, nullptr, world.get());
    Probe* a = probe("a");
    Probe* b = probe("b");
    a->setParent(scene.getRoot());
    b->setParent(scene.getRoot());
    scene.addToGroup("g", a);
    scene.addToGroup("g", b);
    const std::string root = std::to_string(scene.getRoot()->getRuntimeID());
    ASSERT_EQ(luaL_dostring(L, ("s = Instance.getByRuntimeId(" + root + "):getScene()").c_str()), LUA_OK);

    struct Case
    {
        // The expressions run in order on one scene, so the default of the collide flag has to be
        // read before the entry that sets it to false.
        const char* expression;
        const char* expected;
    } cases[] = {
        {"s:getID()", "7"},
        {"s:getRoot():getTypeName()", "Workspace"},
        {"#s:getPartsInGroup('g')", "2"},
        {"s:getPartsInGroup('g')[2]:getName()", "b"},
        {"#s:getPartsInGroup('none')", "0"},
        {"s:getEditorCanCollide()", "true"},
        {"(function() s:setEditorCanCollide(false) return s:getEditorCanCollide() end)()", "false"},
        {"s:getTerrain(false)", "nil"},
        {"#s:getPartByRange({1, {x = 0, y = 0, z = 0}, {x = 9, y = 9, z = 9}})", "0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), c.expected);
    }

    log.clear();
    ASSERT_EQ(luaL_dostring(L, "s:notifyGroupParts('g', 41)"), LUA_OK);
    EXPECT_EQ(log, (NotificationLog{{"a", 41}, {"b", 41}}));
}

TEST_F(LogicScene, AScriptCanNeitherDestroyNorMoveTheRootOfALiveScene)
{
    Probe* child = probe("child");
    Probe* other = probe("other");
    {
        QUADRON::Scene scene(3, nullptr, world.get());
        QUADRON::Workspace* root = scene.getRoot();
        child->setParent(root);
        const std::int64_t rootId = root->getRuntimeID();
        ASSERT_EQ(luaL_dostring(L, ("root = Instance.getByRuntimeId(" + std::to_string(rootId) + ")").c_str()), LUA_OK);
        ASSERT_EQ(luaL_dostring(L, "root:destroy()"), LUA_OK);
        // Runs the pass so that a root wrongly queued by the script would be gone before the
        // checks.
        sceneManager.processRemoveList();
        ASSERT_EQ(QUADRON::Instance::getByRuntimeId(rootId), root);
        EXPECT_FALSE(root->getRemoved());
        EXPECT_EQ(child->getParent(), root) << "nothing of the tree goes";
        EXPECT_GE(LogCapture::countContaining("(Workspace) is held by its owner"), 1u);

        const std::string otherId = std::to_string(other->getRuntimeID());
        // The chunk itself succeeds: a refused move is no script error, so only the parent and the
        // scene show it.
        ASSERT_EQ(luaL_dostring(L, ("root:setParent(Instance.getByRuntimeId(" + otherId + "))").c_str()), LUA_OK);
        EXPECT_EQ(root->getParent(), nullptr);
        EXPECT_EQ(root->getScene(), &scene);
        // Had it moved, the other instance's destruction would take the root along.
        other->destroy();
        sceneManager.processRemoveList();
        EXPECT_EQ(scene.getRoot(), root);
        EXPECT_EQ(child->getScene(), &scene);
    }
    // The scene's end still removes its root with the tree.
    EXPECT_TRUE(child->getRemoved());
    ASSERT_EQ(luaL_dostring(L, "root = nil"), LUA_OK);
}
// A script may keep a scene past its release: the kept value then reaches nothing.
TEST_F(LogicScene, AScriptsSceneReleasedByItsManagerIsNoLongerReached)
{
    // Made by the manager and not as a local, because its release is what must cut off the
    // script's value.
    QUADRON::Scene* scene = sceneManager.createScene(nullptr);
    const std::string root = std::to_string(scene->getRoot()->getRuntimeID());
    ASSERT_EQ(luaL_dostring(L, ("kept = Instance.getByRuntimeId(" + root + "):getScene()").c_str()), LUA_OK);
    // Shows that the kept value works while the scene lives, so the failure below is due to the
    // release.
    ASSERT_EQ(eval("kept:getID()"), std::to_string(scene->getId()));
    sceneManager.releaseScene(scene);
    sceneManager.processRemoveList();
    // pcall returns false and then the message, and select picks the message so that its text can
    // be checked. kept.getID is read before pcall starts, so looking up the method must still
    // work; only calling it fails.
    const std::string call = eval("select(2, pcall(kept.getID, kept))");
    EXPECT_NE(call.find("invalid handle"), std::string::npos) << call;
    ASSERT_EQ(luaL_dostring(L, "kept = nil"), LUA_OK);
}
}
}
