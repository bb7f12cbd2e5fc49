#include "logic/instance/Scene.h"
#include "tests/logic/instance/InstanceTestSupport.h"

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
    EXPECT_EQ(log, (NotificationLog{{"a", 77}, {"b", 77}}));

    scene.removeFromGroup("g", a);
    scene.removeFromGroup("g", b);
    EXPECT_EQ(scene.findGroup("g"), nullptr);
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
        scene.registerTick(0, p);
    scene.registerTick(1, b);
    scene.unregisterTick(0, b);
    EXPECT_EQ(b->getTickIndex(0), -1);
    EXPECT_EQ(c->getTickIndex(0), 1);
    EXPECT_EQ(a->getTickIndex(0), 0);

    log.clear();
    scene.tick();
    scene.lateTick();
    EXPECT_EQ(log, (NotificationLog{{"a", 14}, {"c", 14}, {"b", 15}}));
}

TEST_F(LogicScene, ManagerMakesAScenePerIdAndReleasesIt)
{
    QUADRON::SceneManager manager;
    QUADRON::Scene* first = manager.getScene(3, nullptr, world.get());
    EXPECT_EQ(manager.getScene(3, nullptr, world.get()), first);
    EXPECT_EQ(first->getId(), 3u);
    EXPECT_TRUE(first->getEditorCanCollide());
    manager.getScene(4, nullptr, world.get());
    EXPECT_EQ(manager.getSceneCount(), 2u);
    manager.releaseScene(3);
    EXPECT_EQ(manager.findScene(3), nullptr);
    manager.releaseAllScenes();
    EXPECT_EQ(manager.getSceneCount(), 0u);
}
}
}
