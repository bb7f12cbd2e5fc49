/*
 * Checks the parts of AbstractScene that need no running scene: the observables behind the event
 * setters, the lookup in a level table and the shared slot. A small concrete subclass fills in the
 * pure virtual methods with empty bodies, so a scene can be built on the stack. The handlers
 * append one character each to a string, which turns the order and number of calls into a text to
 * compare.
 */
#include "engine/scene/AbstractScene.h"

#include "engine/scene/Camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using ZEPH::AbstractScene;
using ZEPH::Camera;

namespace
{
// Stands in for the logic and client scenes.
class TestScene : public AbstractScene
{
public:
    void tick() override {}
    void lateTick() override {}
    void render() override {}
    void renderCamera(Camera*) override {}
    Camera* getCamera() override { return Camera::getActiveCamera(); }
    const MaterialMappings& getMaterialMappings() override { return m_mappings; }

private:
    MaterialMappings m_mappings;
};

TEST(AbstractScene, HandlerSettersKeepOneSubscription)
{
    TestScene scene;
    std::string log;
    scene.setSceneEvents1Handler([&](AbstractScene*, Tamsel::EventState<AbstractScene>&) { log += '1'; });
    // A second handler replaces the first, so the notification below logs "2" and not "12".
    scene.setSceneEvents1Handler([&](AbstractScene*, Tamsel::EventState<AbstractScene>&) { log += '2'; });
    EXPECT_EQ(scene.sceneEvents1().size(), 1u);
    EXPECT_TRUE(scene.sceneEvents1().notify(&scene, 4));
    EXPECT_EQ(log, "2");
    scene.setSceneEvents1Handler(nullptr);
    EXPECT_TRUE(scene.sceneEvents1().empty());

    // Each setter is bound to its own observable.
    scene.setSceneEvents3Handler([&](AbstractScene*, Tamsel::EventState<AbstractScene>&) { log += '3'; });
    scene.setCameraEvents2Handler([&](Camera*, Tamsel::EventState<Camera>&) { log += 'c'; });
    scene.setCameraEvents3Handler([&](Camera*, Tamsel::EventState<Camera>&) { log += 'd'; });
    scene.setSceneEvents2Handler([&](AbstractScene*, Tamsel::EventState<AbstractScene>&) { log += 's'; });
    // The log still holds the "2" from above; the four notifications add 3, c, d and s in this
    // order, which gives "23cds".
    scene.sceneEvents3().notify(&scene, -1);
    scene.cameraEvents2().notify(scene.getCamera(), 1);
    scene.cameraEvents3().notify(scene.getCamera(), 1);
    scene.sceneEvents2().notify(&scene, 1);
    EXPECT_TRUE(scene.cameraEvents1().empty());
    EXPECT_EQ(log, "23cds");
}

TEST(AbstractScene, LevelTableAndSharedSlot)
{
    TestScene scene;
    AbstractScene::LevelEntry entry;
    EXPECT_FALSE(scene.getLevelEntry(0, entry));
    const std::vector<AbstractScene::LevelEntry> table = {{{1, 2, 3}}, {{4, 5, 6}}};
    scene.setLevelTable(&table);
    ASSERT_TRUE(scene.getLevelEntry(1, entry));
    EXPECT_EQ(entry.values[2], 6);
    // The table has two entries, so index 2 is the first one past its end.
    EXPECT_FALSE(scene.getLevelEntry(2, entry));

    auto value = std::make_shared<int>(7);
    scene.setSharedSlot(value);
    // One owner is the local pointer, the other is the slot.
    EXPECT_EQ(value.use_count(), 2);
    EXPECT_EQ(scene.getSharedSlot(), value);
    scene.setSharedSlot(nullptr);
    EXPECT_EQ(value.use_count(), 1);
}
}
