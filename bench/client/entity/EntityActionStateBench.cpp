// The client entity's per-tick action choice against a plain switch over the same states.
//
// BM_EntityActionState: updateActionState of 1,000 client entities with stood-in actors in
// fourteen mixed states (standing, running, sneaking, sprinting, a car, a rider, hurt, in the
// air, falling, flying, an always action, dead, carrying passengers with ride actions, and a
// timed upper action), against a switch over each entity's state worked out beforehand that
// stores the same action name as the entity's base action. The entities are in no map, so the water, climb and ladder
// checks of the logic answer at once. "ratio" is ours over the switch (target at most 2).

#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/entity/RecordingActorSource.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
constexpr int Entities = 1000;

enum class State
{
    Standing,
    Running,
    Sneaking,
    Sprinting,
    Car,
    Rider,
    Hurt,
    Airborne,
    Falling,
    Flying,
    Always,
    Dead,
    Carrying,
    Waving,
    Count,
};

const ZEPH::String Idle = "idle";
const ZEPH::String Run = "run";
const ZEPH::String Sneak = "sneak";
const ZEPH::String Sprint = "sprint";
const ZEPH::String Hurt = "hurt";
const ZEPH::String Jump2 = "jump2";
const ZEPH::String JumpFall = "jump_fall";
const ZEPH::String Fly = "fly";
const ZEPH::String Dance = "dance";
const ZEPH::String Carry = "carry";
const ZEPH::String Wave = "wave";

void enter(QUADRON::EntityClient& entity, State state)
{
    switch (state)
    {
    case State::Standing:
        break;
    case State::Running:
        entity.isMoving = true;
        break;
    case State::Sneaking:
        entity.movingStyle = QUADRON::Entity::Sneak;
        break;
    case State::Sprinting:
        entity.movingStyle = QUADRON::Entity::Sprint;
        entity.isMoving = true;
        break;
    case State::Car:
        entity.motion = ZEPH::Vector3(0.0f, 0.4f, 0.0f);
        break;
    case State::Rider:
        entity.rideOnId = 1;
        break;
    case State::Hurt:
        entity.hurtUntilTick = 1000000000;
        break;
    case State::Airborne:
        entity.onGround = false;
        break;
    case State::Falling:
        entity.onGround = false;
        entity.isFalling = true;
        break;
    case State::Flying:
        entity.onGround = false;
        entity.flyMode = 1.0f;
        entity.isMoving = true;
        break;
    case State::Always:
        entity.m_alwaysAction = Dance;
        break;
    case State::Dead:
        entity.m_deadTick = 5;
        entity.m_baseAction = Idle;
        break;
    case State::Carrying:
        entity.m_passengers = {{0, 7}};
        entity.m_actions = {{"base", "carry"}};
        entity.isMoving = true;
        break;
    case State::Waving:
        entity.updateUpperAction(Wave, 1000000, false, 0);
        break;
    case State::Count:
        break;
    }
}

// What the switch stores for a state.
const ZEPH::String& actionOf(State state)
{
    switch (state)
    {
    case State::Running:
    case State::Car:
        return Run;
    case State::Sneaking:
        return Sneak;
    case State::Sprinting:
        return Sprint;
    case State::Hurt:
        return Hurt;
    case State::Airborne:
        return Jump2;
    case State::Falling:
        return JumpFall;
    case State::Flying:
        return Fly;
    case State::Always:
        return Dance;
    case State::Carrying:
        return Carry;
    case State::Waving:
        return Wave;
    default:
        return Idle;
    }
}

struct ActionWorld
{
    ActionWorld()
    {
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = [] {
            auto actors = std::make_unique<EntityClientTest::RecordingActorSource>(
                std::map<std::string, float>{{"idle", -1.0f}, {"wave", 1.0f}});
            return QUADRON::ObjectRenderManager::own(new QUADRON::EntityRender(std::move(actors)));
        };
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::create();
        world = std::make_unique<QUADRON::World>();
        luaL_dostring(world->getLuaState(), "function handle_tick() end function release_game() end");
        auto walker = std::make_shared<QUADRON::EntityConfig>();
        walker->actorName = "walker.actor";
        auto car = std::make_shared<QUADRON::EntityConfig>();
        car->actorName = "car.actor";
        car->carMove = true;
        for (int i = 0; i < Entities; ++i)
        {
            const auto state = static_cast<State>(i % static_cast<int>(State::Count));
            auto* entity = new QUADRON::EntityClient(state == State::Car ? car : walker, world.get(), 100 + i);
            enter(*entity, state);
            entities.push_back(entity);
            states.push_back(state);
        }
    }
    ~ActionWorld()
    {
        for (QUADRON::EntityClient* entity : entities)
            world->removeObject(entity);
        world.reset();
        ZEPH::Singleton<QUADRON::ObjectRenderManager>::destroy();
        QUADRON::ObjectRenderManager::rendererCreators().entityRender = nullptr;
    }

    std::unique_ptr<QUADRON::World> world;
    std::vector<QUADRON::EntityClient*> entities;
    std::vector<State> states;
};

void BM_EntityActionState(benchmark::State& state)
{
    ActionWorld scene;
    for (std::size_t i = 0; i < scene.entities.size(); ++i)
    {
        scene.entities[i]->updateActionState();
        if (scene.entities[i]->getBaseAction() != actionOf(scene.states[i]))
        {
            state.SkipWithError("the choice differs from the switch");
            return;
        }
    }
    ScriptBench::timePairedRuns(state, 1, "switch", [&](bool ours) {
        if (ours)
        {
            for (QUADRON::EntityClient* entity : scene.entities)
                entity->updateActionState();
            return;
        }
        for (std::size_t i = 0; i < scene.states.size(); ++i)
            scene.entities[i]->m_baseAction = actionOf(scene.states[i]);
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_EntityActionState)->Unit(benchmark::kMicrosecond);
}
