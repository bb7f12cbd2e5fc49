/*
 * Supplies the world in which the client entity tests run. The fixture installs a host whose
 * answers are plain fields, registers a creator that builds the entity renderer over recorded
 * actors, and then makes a logic world with stub scripts. Entities from make are listed and handed
 * back to the world in TearDown, which takes everything down in the reverse order. Tests steer an
 * entity through the host's fields and see its effects in the recorded actors.
 */
#pragma once

#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "tests/client/entity/RecordingActorSource.h"
#include "engine/actor/ActorObject.h"
#include "logic/nodes/LogicInstanceClasses.h"
#include "logic/world/GameSettings.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace EntityClientTest
{
inline void expectVectorNear(const ZEPH::Vector3& actual, const ZEPH::Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// The client world object's values as a test sets them.
class TestHost final : public QUADRON::EntityClientHost
{
public:
    float partialTick() const override { return partial; }
    float tickRate() const override { return rate; }
    bool isCameraFollowingBody() const override { return cameraFollowsBody; }
    std::int32_t viewMode() const override { return view; }
    bool isFirstPersonViewEnabled() const override { return firstPersonView; }
    bool isFirstPersonActorEnabled() const override { return firstPersonActors; }
    std::int32_t currentActorLineNumber() const override { return actorLine; }
    bool isRadialBlurEnabled() const override { return radialBlur; }
    void setRadialBlur(float strength, const ZEPH::Vector2& centre) override
    {
        blurStrength = strength;
        blurCentre = centre;
    }
    ZEPH::Vector3 cameraPosition() const override { return camera; }
    float cameraPitch() const override { return pitch; }
    ZEPH::Vector3 cameraRight() const override { return right; }
    ZEPH::Vector3 cameraUp() const override { return up; }
    QUADRON::MapInstance* currentMap() const override { return map; }
    bool isActorVoxelLightOn() const override { return voxelLight; }
    bool isHidePlayerOnly() const override { return hidePlayerOnly; }
    bool isHideSelf() const override { return hideSelf; }
    bool isHideOtherPlayers() const override { return hideOthers; }
    // The pointer leads into this host, so it is valid only as long as the host is.
    const QUADRON::GameSettings* gameSettings() const override { return &settings; }
    void setViewerYawNow(float degrees) override { viewerYaw = degrees; }
    void setViewerPitchNow(float degrees) override { viewerPitch = degrees; }
    QUADRON::RenderGlobalInterface* renderGlobal() const override { return particles; }

    float partial = 0.0f;
    float rate = 20.0f;
    bool cameraFollowsBody = false;
    // The tests use view mode 1 for third person and 0 for first person.
    std::int32_t view = 1;
    bool firstPersonView = false;
    bool firstPersonActors = false;
    std::int32_t actorLine = -1;
    bool radialBlur = false;
    // A strength of -1 shows that setRadialBlur has not been called.
    float blurStrength = -1.0f;
    ZEPH::Vector2 blurCentre{0.0f, 0.0f};
    ZEPH::Vector3 camera{0.0f, 0.0f, 0.0f};
    float pitch = 0.0f;
    ZEPH::Vector3 right{1.0f, 0.0f, 0.0f};
    ZEPH::Vector3 up{0.0f, 1.0f, 0.0f};
    QUADRON::MapInstance* map = nullptr;
    bool voxelLight = true;
    bool hidePlayerOnly = false;
    bool hideSelf = false;
    bool hideOthers = false;
    QUADRON::GameSettings settings;
    float viewerYaw = -1.0f;
    float viewerPitch = -1.0f;
    QUADRON::RenderGlobalInterface* particles = nullptr;
};

// A logic world with an entity renderer over recorded actors and the test's host; entities
// made here are removed from the world at the end.
class EntityWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The logic classes too: an entity entering a scene makes its move controller by name.
        QUADRON::registerLogicInstanceClasses();
        QUADRON::EntityClientMainPlayer::registerClass();
        // The creator has to be in place before the manager is created, since the renderer is
        // expected right afterwards. It captures the fixture, so TearDown clears it before the
        // fixture dies.
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [this] {
            // The numbers are action lengths. At 20 ticks for a length of 1.0, wave lasts 20 ticks
            // and swing only 0.4 of one.
            auto source = std::make_unique<RecordingActorSource>(
                std::map<std::string, float>{{"idle", -1.0f}, {"wave", 1.0f}, {"swing", 0.02f}});
            // The renderer takes ownership of the source in the next line. This plain pointer is
            // for looking at the records and is good only until destroyRenderers.
            actors = source.get();
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(source)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        render = QUADRON::EntityRender::current();
        ASSERT_NE(render, nullptr);
        QUADRON::EntityClientHost::install(&host);
        world = std::make_unique<QUADRON::World>();
        // Script functions with empty bodies, so that calls to these names from the world find
        // something to run.
        ASSERT_EQ(luaL_dostring(world->getLuaState(), R"(
            function handle_tick() end
            function release_game() end
            function scene_event() end
            function mark_remove_instance() end
            function client_event() end
        )"),
                  LUA_OK);
    }
    void TearDown() override
    {
        for (QUADRON::Object* object : made)
            world->removeObject(object);
        made.clear();
        // The world goes before the renderers, so entities deleted with it can still give up their
        // actors and holders.
        world.reset();
        destroyRenderers();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
        QUADRON::EntityClientHost::install(nullptr);
    }

    // The object render manager goes, and its entity renderer with it.
    void destroyRenderers()
    {
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        // Both pointers led to objects the manager owned. Clearing them makes later use fail at
        // once instead of reading freed memory.
        render = nullptr;
        actors = nullptr;
    }

    static std::shared_ptr<QUADRON::EntityConfig> configOf(const char* actorName)
    {
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->actorName = actorName;
        return config;
    }
    // The default argument is evaluated anew at each call, so entities made without a
    // configuration do not share one. Ids count up from 100 and do not repeat within a test.
    template <typename T = QUADRON::EntityClient>
    T* make(std::shared_ptr<QUADRON::EntityConfig> config = configOf("knight.actor"))
    {
        T* entity = new T(std::move(config), world.get(), nextId++);
        made.push_back(entity);
        return entity;
    }
    // World ticks; the entities, in no map, are not ticked by them.
    void advanceTicks(std::int32_t ticks)
    {
        for (std::int32_t i = 0; i < ticks; ++i)
            world->tick();
    }

    TestHost host;
    RecordingActorSource* actors = nullptr;
    QUADRON::EntityRender* render = nullptr;
    std::unique_ptr<QUADRON::World> world;
    // Does not own the entities. A test that resets the world itself must clear this list first.
    std::vector<QUADRON::Object*> made;
    std::int32_t nextId = 100;
};
}
