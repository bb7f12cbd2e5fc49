// The client entity's per-tick action choice against a plain choice over the same fields.
//
// BM_EntityActionState: updateActionState of 1,000 client entities with stood-in actors in
// fourteen mixed states (standing, running, sneaking, sprinting, a car, a rider, hurt, in the
// air, falling, flying, an always action, dead, carrying passengers with ride actions, and a
// timed upper action), against the choice a user would write instead: an if-chain over each
// entity's own fields in the same order of rules (always action, death, car, rider, hurt,
// ground, air), the passengers' ride action, the upper action's end and whole-body test through
// the actor, then the base action written when it changed. A switch over states worked out
// beforehand is not that work: it reads none of the fields the choice depends on. The entities
// are in no map, so the water, climb and ladder checks answer at once on both sides. "ratio"
// is ours over the plain choice (target at most 2).

#include "client/entity/EntityClient.h"
#include "client/entity/EntityRender.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/actor/ActorTemplateData.h"
#include "engine/math/Math.h"
#include "logic/world/ObjectConfigs.h"
#include "logic/world/World.h"

#include "bench/engine/script/PairedRuns.h"
#include "tests/client/entity/RecordingActorSource.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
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
const ZEPH::String Back = "back";
const ZEPH::String Walk = "walk";
const ZEPH::String Jump3 = "jump3";
const ZEPH::String BaseKey = "base";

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

// The action each state must give, checked against both choices before timing.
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

// The plain choice: the fields read in the rules' order, names compared as strings.
const ZEPH::String& plainGroundedAction(const QUADRON::EntityClient& entity)
{
    if (entity.m_prevBaseAction == Jump2 || entity.m_baseAction == JumpFall || entity.isFalling)
        return Jump3;
    const bool moving = entity.isMoving;
    switch (entity.movingStyle)
    {
    case QUADRON::Entity::Sneak:
        return moving ? Walk : Sneak;
    case QUADRON::Entity::Sprint:
        return moving ? Sprint : Idle;
    case QUADRON::Entity::Walk:
        return moving ? Walk : Idle;
    default:
        return moving ? Run : Idle;
    }
}

const ZEPH::String& plainBaseAction(QUADRON::EntityClient& entity, std::int32_t now)
{
    if (entity.onGround && entity.isFalling)
        entity.isFalling = false;
    if (!entity.m_alwaysAction.empty())
        return entity.m_alwaysAction;
    if (entity.m_deadTick != QUADRON::EntityClient::AliveTick)
        return entity.m_baseAction;
    if (entity.config->carMove)
    {
        const float yaw = entity.getRotationYaw() * ZEPH::Math::DEG_TO_RAD;
        const float forward = entity.motion.y * std::cos(yaw) - std::sin(yaw) * entity.motion.x;
        return forward > 0.0f ? Run : (forward < 0.0f ? Back : Idle);
    }
    if (entity.rideOnId >= 1)
        return Idle;
    if (entity.getMap() != nullptr)
        return entity.m_baseAction; // water, walls and ladders: none of the bench's entities
    if (entity.isHurtingAt(static_cast<std::uint32_t>(now)))
        return entity.prop.disableHurtAction == 0 ? Hurt : entity.m_baseAction;
    if (entity.onGround)
        return plainGroundedAction(entity);
    if (entity.getFlyMode() != 0.0f)
        return entity.isMoving ? Fly : Idle;
    return entity.isFalling ? JumpFall : Jump2;
}

void plainActionState(QUADRON::EntityClient& entity, std::int32_t now)
{
    const ZEPH::String* chosen = &plainBaseAction(entity, now);
    if (!entity.m_passengers.empty())
    {
        auto mapped = entity.m_actions.find(*chosen);
        if (mapped == entity.m_actions.end())
            mapped = entity.m_actions.find(BaseKey);
        if (mapped != entity.m_actions.end() && !mapped->second.empty())
            chosen = &mapped->second;
    }
    if (entity.m_upperActionEndTick > 0 && entity.m_upperActionEndTick < now)
    {
        entity.m_upperAction = Idle;
        entity.m_upperActionEndTick = 0;
        entity.m_upperActionElapsedMs = 0;
    }
    const ZEPH::ActorObject* actor = entity.m_actor;
    const bool hurt = entity.isHurtingAt(static_cast<std::uint32_t>(now));
    if (entity.m_upperAction != Idle && (!hurt || entity.isControl()) && actor != nullptr && actor->IsActorPrepared())
    {
        const ZEPH::ActorTemplateData* data = actor->GetTemplateData();
        if (data == nullptr || !data->SeparateUpperLower || actor->GetActionChannel(entity.m_upperAction).empty())
            chosen = &entity.m_upperAction;
    }
    if (entity.m_baseAction != *chosen)
        entity.m_baseAction = *chosen;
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
    const std::int32_t now = scene.world->getTickCount();
    for (std::size_t i = 0; i < scene.entities.size(); ++i)
    {
        const ZEPH::String ours = scene.entities[i]->getBaseAction();
        plainActionState(*scene.entities[i], now);
        if (scene.entities[i]->getBaseAction() != ours)
        {
            state.SkipWithError("the plain choice differs from ours");
            return;
        }
    }
    ScriptBench::timePairedRuns(state, 1, "plain", [&](bool ours) {
        if (ours)
        {
            for (QUADRON::EntityClient* entity : scene.entities)
                entity->updateActionState();
            return;
        }
        for (QUADRON::EntityClient* entity : scene.entities)
        {
            plainActionState(*entity, now);
            benchmark::DoNotOptimize(entity->m_baseAction.data());
        }
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_EntityActionState)->Unit(benchmark::kMicrosecond);
}
