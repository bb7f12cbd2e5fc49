/*
 * Adds to the client entity what only the main player needs: camera mode placement, script events
 * for leaving the ground, landing and death, view angles passed to the host, and eating particles.
 * Most methods run the EntityClient version first and then act on the state it leaves. jump and
 * the camera mode part of tick work the other way round, since their values must be set before the
 * base call. The ground events depend on the flag and height that one lateTick keeps for the next.
 */
#include "client/blockrender/RenderGlobalInterface.h"
#include "client/debug/BulletDebugDraw.h"
#include "client/debug/DebugDraw.h"
#include "client/entity/EntityClient.h"
#include "client/entity/EntityClientHost.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/math/Math.h"
#include "engine/script/LuaEngine.h"
#include "logic/world/GameSettings.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace QUADRON
{
namespace
{
constexpr float ParticleRadiansPerDegree = 0.01745329f;
constexpr std::int32_t ParticlesPerSide = 5;

// The plain uniform source of the particles' lift, apart from the player's generator.
float uniformLift()
{
    // Static, so the sequence runs on from call to call; with the default seed it is the same in
    // each run.
    static std::minstd_rand s_source;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(s_source);
}

bool bodyRotationLocked(const EntityClientHost& host)
{
    const GameSettings* settings = host.gameSettings();
    return settings != nullptr && settings->isLockBodyRotation();
}

// About the x axis by pitch, then about the y axis by yaw (radians).
ZEPH::Vector3 turned(const ZEPH::Vector3& v, float pitch, float yaw)
{
    // A quarter turn of pitch takes (0, 1, 0) to (0, 0, -1), and a quarter turn of yaw takes (0,
    // 0, 1) to (1, 0, 0).
    const ZEPH::Vector3 aboutX(v.x, v.y * std::cos(pitch) + v.z * std::sin(pitch),
                               v.z * std::cos(pitch) - v.y * std::sin(pitch));
    return {aboutX.x * std::cos(yaw) + aboutX.z * std::sin(yaw), aboutX.y,
            aboutX.z * std::cos(yaw) - aboutX.x * std::sin(yaw)};
}
}

EntityClientMainPlayer::EntityClientMainPlayer(std::shared_ptr<EntityConfig> config, World* world, std::int32_t objID)
    : EntityClient(std::move(config), world, objID, ZEPH::String(), true), m_random(std::make_unique<Random>())
{
    m_bPlayerKind = true;
    isMoving = false;
}

std::int32_t EntityClientMainPlayer::feetBlockHeight() const
{
    // A script places the player at any finite height; held so that a fall between any two
    // heights is a count too.
    constexpr std::int32_t Highest = (1 << 30) - 1;
    // The small addition lifts a height just under a block's top onto it: 63.9995 counts as 64,
    // not 63.
    return std::clamp(ZEPH::Math::FloorToInt(getPosition().y + 0.001f), -Highest, Highest);
}

// Calls the script function player_event with this entity, the kind and the value; without a world
// or script engine nothing happens.
template <typename Value>
void EntityClientMainPlayer::playerEvent(const char* kind, const Value& value)
{
    World* world = getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    if (engine != nullptr)
        engine->callFunction("player_event", static_cast<Entity*>(this), kind, value);
}

void EntityClientMainPlayer::tick()
{
    ZEPH_PROFILE_NAMED("MainPlayertTick");
    if (isCameraMode())
    {
        // The frame smooths camera mode's target from where this tick starts it.
        m_prevCameraModePos = cameraModePos;
        // Set before the base tick, so that it runs from the camera mode position.
        setPosition(cameraModePos);
        cameraSavedPos = cameraModePos;
    }
    EntityClient::tick();
    const DebugDraw* debug = DebugDraw::Instance();
    if (debug != nullptr && debug->isEnabled())
        BulletDebugDraw::setDebugCentre(getPosition());
}

void EntityClientMainPlayer::lateTick()
{
    EntityClient::lateTick();
    // Compares the ground state after the base late tick with the one kept from the previous late
    // tick, so each change is reported once.
    if (m_bWasOnGround && !onGround)
    {
        // Replaces the height that jump noted.
        m_lastJumpHeight = feetBlockHeight();
        playerEvent("leaveGround", m_lastJumpHeight);
    }
    else if (!m_bWasOnGround && onGround)
    {
        // Leaving at height 70 and landing at 64 reports 6; landing higher than the start reports
        // a negative number. The height is reset only after it has been used.
        playerEvent("fallGround", m_lastJumpHeight - feetBlockHeight());
        m_lastJumpHeight = -1;
    }
    m_bWasOnGround = onGround;
}

bool EntityClientMainPlayer::jump(float x, float z)
{
    // Taken before the base jump can move the player.
    m_lastJumpHeight = feetBlockHeight();
    return EntityClient::jump(x, z);
}

void EntityClientMainPlayer::setRotationYaw(float degrees, bool keep)
{
    EntityClient::setRotationYaw(degrees, keep);
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    // Passes on the yaw the entity holds after the base call, not the argument.
    if (bodyRotationLocked(host))
        host.setViewerYawNow(getRotationYaw());
}

void EntityClientMainPlayer::setRotationPitch(float degrees, bool keep)
{
    EntityClient::setRotationPitch(degrees, keep);
    EntityClientHost& host = EntityClientHost::currentForUpdate();
    if (bodyRotationLocked(host))
        host.setViewerPitchNow(getRotationPitch());
}

void EntityClientMainPlayer::setDead(bool dead)
{
    EntityClient::setDead(dead);
    // Sent on each call, with the value that was passed in.
    playerEvent("dead", dead);
}

void EntityClientMainPlayer::updateActionState()
{
    EntityClient::updateActionState();
    // Runs last, so it sees the action names the update has left.
    spawnEatParticles();
}

void EntityClientMainPlayer::spawnEatParticles()
{
    if (m_baseAction != "eat" && m_upperAction != "eat")
    {
        m_eatTicks = 0;
        return;
    }
    ++m_eatTicks;
    // With a delay of 10 and an interval of 4, bursts come at ticks 12, 16, 20 and so on. The
    // interval is a divisor and must not be 0.
    if (m_eatTicks <= m_eatParticleDelay || m_eatTicks % m_eatParticleInterval != 0)
        return;
    RenderGlobalInterface* render = EntityClientHost::current().renderGlobal();
    if (render == nullptr)
        return;
    const float pitch = -getRotationPitch() * ParticleRadiansPerDegree;
    const float yaw = -getRotationYaw() * ParticleRadiansPerDegree;
    // An eyeHeight of 1.6 gives 1.72, or 1.52 when sneaking.
    const float eye = eyeHeight - (movingStyle == Sneak ? 0.2f : 0.0f) + 0.12f;
    for (std::int32_t i = 0; i < ParticlesPerSide * ParticlesPerSide; ++i)
    {
        // Between 0.1 and 0.2.
        const float lift = 0.1f * (uniformLift() + 1.0f);
        const float side = (m_random->nextFloat() - 0.5f) * 0.1f;
        // The extra 0.05 is added after the turn, so it points straight up wherever the player
        // looks.
        const ZEPH::Vector3 velocity =
            turned(ZEPH::Vector3(side, lift, 0.0f), pitch, yaw) + ZEPH::Vector3(0.0f, 0.05f, 0.0f);
        const float down = -0.6f * m_random->nextFloat() - 0.3f;
        const float across = (m_random->nextFloat() - 0.5f) * 0.3f;
        // Only the offset is turned, so the particles start ahead of the face and swing around the
        // eye point with the view.
        const ZEPH::Vector3 position =
            getPosition() + ZEPH::Vector3(0.0f, eye, 0.0f) + turned(ZEPH::Vector3(across, down, 0.6f), pitch, yaw);
        render->spawnParticle("item", position, velocity, this);
    }
}
}
