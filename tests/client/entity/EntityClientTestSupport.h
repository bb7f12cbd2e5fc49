#pragma once

#include "client/entity/EntityActorSource.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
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

// Actors without a manager, sharing one template whose skills last as the table says (a
// negative length loops for ever); the source records what it was asked for.
class RecordingActorSource final : public QUADRON::EntityActorSource
{
public:
    struct Made
    {
        std::string fileName;
        bool mainPlayer;
    };

    explicit RecordingActorSource(const std::map<std::string, float>& skillSeconds)
    {
        for (const auto& [name, seconds] : skillSeconds)
        {
            auto skill = std::make_shared<ZEPH::ActorTemplateRecords::Skill>();
            if (seconds >= 0.0f)
                skill->UserDefineTime = seconds;
            else
            {
                ZEPH::ActorTemplateRecords::AnimationInfo endless;
                endless.Times = 0;
                skill->Animations.emplace("loop.anim", endless);
            }
            m_template.Skills.emplace(name.c_str(), std::move(skill));
        }
    }
    ~RecordingActorSource() override
    {
        for (ZEPH::ActorObject* actor : std::set<ZEPH::ActorObject*>(live))
            destroyActor(actor);
    }

    ZEPH::ActorObject* createActor(const ZEPH::String& fileName, const ZEPH::String& /*skillName*/, bool mainPlayer,
                                   const QUADRON::EntityActorFlags& /*flags*/) override
    {
        made.push_back({fileName.c_str(), mainPlayer});
        auto* actor = new ZEPH::ActorObject(false, true, 0, false, false);
        actor->m_actorFileName = fileName;
        actor->m_bMainActor = mainPlayer;
        actor->m_pTemplateData = knowsSkills(fileName) ? &m_template : &m_empty;
        live.insert(actor);
        return actor;
    }
    void destroyActor(ZEPH::ActorObject* actor) override
    {
        if (live.erase(actor) == 0)
            return;
        destroyed.push_back(actor->m_actorFileName.c_str());
        actor->m_pTemplateData = nullptr;
        delete actor;
    }
    bool isLive(const ZEPH::ActorObject* actor) override { return live.count(const_cast<ZEPH::ActorObject*>(actor)) != 0; }

    // Files whose actors know no skill: the first-person ones.
    std::set<std::string> skillless;
    std::vector<Made> made;
    std::vector<std::string> destroyed;
    std::set<ZEPH::ActorObject*> live;

private:
    bool knowsSkills(const ZEPH::String& fileName) const { return skillless.count(fileName.c_str()) == 0; }

    ZEPH::ActorTemplateData m_template;
    ZEPH::ActorTemplateData m_empty;
};

// The client world object's values as a test sets them.
class TestHost final : public QUADRON::EntityClientHost
{
public:
    float partialTick() const override { return partial; }
    float tickRate() const override { return rate; }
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
    ZEPH::Vector3 cameraRight() const override { return right; }
    ZEPH::Vector3 cameraUp() const override { return up; }

    float partial = 0.0f;
    float rate = 20.0f;
    std::int32_t view = 1;
    bool firstPersonView = false;
    bool firstPersonActors = false;
    std::int32_t actorLine = -1;
    bool radialBlur = false;
    float blurStrength = -1.0f;
    ZEPH::Vector2 blurCentre{0.0f, 0.0f};
    ZEPH::Vector3 right{1.0f, 0.0f, 0.0f};
    ZEPH::Vector3 up{0.0f, 1.0f, 0.0f};
};

// A logic world with an entity renderer over recorded actors and the test's host; entities
// made here are removed from the world at the end.
class EntityWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUADRON::EntityClientMainPlayer::registerClass();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [this] {
            auto source = std::make_unique<RecordingActorSource>(
                std::map<std::string, float>{{"idle", -1.0f}, {"wave", 1.0f}, {"swing", 0.02f}});
            actors = source.get();
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(source)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        render = QUADRON::EntityRender::current();
        ASSERT_NE(render, nullptr);
        QUADRON::EntityClientHost::install(&host);
        world = std::make_unique<QUADRON::World>();
        ASSERT_EQ(luaL_dostring(world->getLuaState(), "function handle_tick() end function release_game() end"), LUA_OK);
    }
    void TearDown() override
    {
        for (QUADRON::Object* object : made)
            world->removeObject(object);
        made.clear();
        world.reset();
        destroyRenderers();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
        QUADRON::EntityClientHost::install(nullptr);
    }

    // The object render manager goes, and its entity renderer with it.
    void destroyRenderers()
    {
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        render = nullptr;
        actors = nullptr;
    }

    static std::shared_ptr<QUADRON::EntityConfig> configOf(const char* actorName)
    {
        auto config = std::make_shared<QUADRON::EntityConfig>();
        config->actorName = actorName;
        return config;
    }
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
    std::vector<QUADRON::Object*> made;
    std::int32_t nextId = 100;
};
}
