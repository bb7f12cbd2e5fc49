/*
 * Flies a missile from its launch table to its end, one step per tick. initFromTable fills the
 * parameters and the start tick; tick then waits, raises "onStart" once, steers, applies speed and
 * gravity, and collides or moves. m_vanishTick is the shared end mark: 0 while the missile lives,
 * otherwise the tick from which "destroy" is raised. Scripts hear of each stage through raise and
 * may change the missile there, so state is set before an event and checked after it.
 */
#include "logic/world/Missile.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/script/ContainerTables.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/TableVisitor.h"
#include "engine/script/VectorTables.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/instance/InstanceConversion.h"
#include "logic/world/Entity.h"
#include "logic/world/ObjectVectorRules.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// What advanceBy keeps back from the point met.
constexpr float AdvanceSkin = 0.02f;

// A tick that many ticks after another, held to the tick range: a wait or a life too long for it
// ends on the last tick there is, which no world reaches.
std::int32_t ticksAfter(std::int32_t tick, std::int32_t ticks)
{
    // The sum is formed in 64 bits, so it cannot wrap before it is clamped: 2147483000 + 1000
    // gives 2147483647.
    return ZEPH::Math::ClampToInt(std::int64_t(tick) + ticks);
}

std::shared_ptr<MissileConfig> configOrDefault(std::shared_ptr<MissileConfig> config)
{
    // The config is therefore never null, and tick and the flight functions use it unchecked.
    return config != nullptr ? std::move(config) : std::make_shared<MissileConfig>();
}

// The vector under key of the table at index; absent for nil and for a value that is no table,
// which the vector reader would give as the largest floats.
bool readLaunchVector(lua_State* L, int index, const char* key, ZEPH::Vector3& out)
{
    lua_getfield(L, index, key);
    const bool isTable = lua_istable(L, -1);
    // out is written only for a table, so the caller's default survives a missing or wrong value.
    if (isTable)
        out = LUA_REGISTER::readVector3(L, -1);
    else if (!lua_isnil(L, -1))
        ZEPH_LOG_WARNING("Missile init: \"%s\" is no vector and is ignored", key);
    lua_pop(L, 1);
    return isTable;
}
}

Missile::Missile(std::shared_ptr<MissileConfig> config, World* world, std::int32_t objID)
    : Object(configOrDefault(std::move(config)), world, objID)
    , m_missileConfig(std::static_pointer_cast<MissileConfig>(getObjectConfig()))
{
}

Missile::~Missile() = default;

QUADRON_DEFINE_INSTANCE_TYPE(Missile, Object, "Missile")

void Missile::initFromTable(const LUA_REGISTER::TableVisitor& table)
{
    lua_State* L = table.getState();
    if (L == nullptr)
        return;
    table.push(L);
    // The absolute index stays valid while fields are pushed above it, and setting the top to
    // index - 1 clears everything on both ways out.
    const int index = lua_gettop(L);
    if (!lua_istable(L, index))
    {
        ZEPH_LOG_ERROR("Missile %d init: the launch parameters are no table", getObjID());
        lua_settop(L, index - 1);
        return;
    }
    const ConfigTableReader reader(L, index);
    reader.read("gravity", m_gravity);
    reader.read("moveSpeed", m_moveSpeed);
    reader.read("pitch", m_pitch);
    // Starts from the present owner and is stored only if the key was read, so a table without
    // "fromID" keeps the shooter.
    std::int32_t shooter = getOwnerId();
    if (reader.read("fromID", shooter))
        setOwnerId(shooter);
    ZEPH::Vector3 startPos(0.0f, 0.0f, 0.0f);
    readLaunchVector(L, index, "startPos", startPos);
    readLaunchVector(L, index, "targetDir", m_targetDir);
    reader.read("targetID", m_targetId);
    std::int32_t startWait = 0;
    reader.read("startWait", startWait);
    float yaw = 0.0f;
    reader.read("rotationYaw", yaw);
    reader.read("followTargetPosition", m_bFollowTargetPosition);
    readLaunchVector(L, index, "followTargetPositionOffset", m_followTargetPositionOffset);
    reader.read("followTargetRotation", m_bFollowTargetRotation);
    readLaunchVector(L, index, "followTargetRotationOffset", m_followTargetRotationOffset);
    lua_getfield(L, index, "canHitEntityVector");
    if (lua_istable(L, -1))
    {
        // A given list replaces the old one, and an empty table empties it. An element that Lua
        // cannot convert to an integer becomes 0.
        m_canHitEntityIds.clear();
        const lua_Integer length = LUA_REGISTER::readRawArrayLength(L, -1, "Missile init: canHitEntityVector");
        for (lua_Integer i = 1; i <= length; ++i)
        {
            lua_rawgeti(L, -1, i);
            m_canHitEntityIds.push_back(static_cast<std::int32_t>(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
    }
    else if (!lua_isnil(L, -1))
        ZEPH_LOG_WARNING("Missile %d init: \"canHitEntityVector\" is no table and is ignored", getObjID());
    lua_settop(L, index - 1);

    m_startTick = ticksAfter(now(), startWait);
    // The unclamped sum is larger only when the clamp cut it. With now at 100, a wait of 20 gives
    // 120 on both sides and no warning.
    if (std::int64_t(now()) + startWait > m_startTick)
        ZEPH_LOG_WARNING("Missile %d init: \"startWait\" %d runs past the last tick: the missile waits until then",
                         getObjID(), startWait);
    // Both are set even without their keys, so a table lacking "startPos" puts the missile at the
    // origin.
    setPosition(startPos);
    setRotationYaw(yaw);
}

void Missile::setMotion(const ZEPH::Vector3& value)
{
    if (isUsableVector(value))
        motion = value;
    else
        ZEPH_LOG_WARNING("Missile %d: a motion that is no vector is ignored", getObjID());
}

void Missile::raise(const char* event)
{
    World* world = getWorld();
    LUA_REGISTER::LuaEngine* engine = world != nullptr ? world->getScriptEngine() : nullptr;
    // Without a world or a script engine the event is dropped silently. The cast makes the call
    // see an Object pointer.
    if (engine != nullptr)
        engine->callFunction("missile_event", static_cast<Object*>(this), event);
}

void Missile::tick()
{
    ZEPH_PROFILE_NAMED("MissileTick");
    Object::tick();
    World* world = getWorld();
    // The shooter is looked up by id on each tick; once it is gone or on no map, the missile ends
    // at once, without the vanish phase.
    const Entity* shooter = world != nullptr ? world->getEntity(getOwnerId()) : nullptr;
    if (shooter == nullptr || shooter->getMap() == nullptr)
    {
        raise("destroy");
        return;
    }
    const std::int32_t tickNow = now();
    if (m_vanishTick != 0)
    {
        if (tickNow >= m_vanishTick)
            raise("destroy");
        return;
    }
    if (tickNow < m_startTick)
        return;
    // The last tick of life still flies: with a start at 100 and a lifeTime of 40, tick 140 moves
    // and tick 141 vanishes.
    if (tickNow > ticksAfter(m_startTick, m_missileConfig->lifeTime))
    {
        vanish();
        return;
    }
    if (!m_bStarted)
    {
        // Set before the event, so "onStart" cannot be raised twice.
        m_bStarted = true;
        raise("onStart");
        // The handler may have made the missile vanish, and then it must not take off.
        if (m_vanishTick != 0)
            return;
        startFlight();
    }
    // Steering comes before the speed step, which builds the motion from the direction chosen
    // here.
    if (m_missileConfig->followTarget && m_targetId != 0)
        followTarget();
    applySpeedAndGravity();
    if (m_vanishTick != 0)
        return;
    // When collide returns true the tick is over and the plain move is left out.
    if (getRigidBody() != nullptr && collide(*shooter))
        return;
    move(motion);
}

void Missile::startFlight()
{
    const MissileConfig& config = *m_missileConfig;
    // With acceleration but without startWithMoveAcc the motion stays as it is. Otherwise the
    // first push adds to the one applySpeedAndGravity gives in the same tick: moveAcc 0.5 with a
    // unit direction and a moveSpeed of 2 starts at 1.0.
    if (config.moveAcc == 0.0f)
        motion = m_targetDir * m_moveSpeed;
    else if (config.startWithMoveAcc)
        motion = m_targetDir * config.moveAcc;
}

void Missile::followTarget()
{
    const Entity* target = getWorld()->getEntity(m_targetId);
    // Without its target the missile flies on in its last direction.
    if (target == nullptr)
        return;
    const ZEPH::Vector3 base = target->getPosition();
    const ZEPH::Vector3 aim = base + ZEPH::Vector3(0.0f, target->prop.eyeHeight * 0.5f, 0.0f);
    // A non-zero offset switches this mode on even without the flag, and it wins over the rotation
    // mode below.
    if (m_bFollowTargetPosition || m_followTargetPositionOffset != ZEPH::Vector3::ZERO)
    {
        setPosition(aim + m_followTargetPositionOffset);
        // A zero direction makes applySpeedAndGravity return early, so neither speed nor gravity
        // pulls the missile off the place just set.
        motion = m_targetDir = ZEPH::Vector3::ZERO;
        return;
    }
    if (m_bFollowTargetRotation || m_followTargetRotationOffset != ZEPH::Vector3::ZERO)
    {
        const float theta = target->getYaw() * 0.0174533f;
        const ZEPH::Vector3& o = m_followTargetRotationOffset;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        // Turns the offset about the vertical axis by the target's yaw: at 90 degrees (1, 0, 0)
        // becomes (0, 0, 1). The height is not turned, and it counts from the target's position,
        // not from the aim point.
        setPosition(base + ZEPH::Vector3(o.x * c - o.z * s, o.y, o.x * s + o.z * c));
        setRotationYaw(target->getYaw());
        motion = m_targetDir = ZEPH::Vector3::ZERO;
        return;
    }
    const ZEPH::Vector3 offset = aim - getPosition();
    // A target within one tick's travel is reached by setting the position, which avoids
    // overshooting: with a moveSpeed of 2, a distance of 1.5 snaps and 5 steers.
    if (offset.length() > m_moveSpeed)
        m_targetDir = homingDirection(offset);
    else
    {
        setPosition(aim);
        motion = m_targetDir = ZEPH::Vector3::ZERO;
    }
}

void Missile::applySpeedAndGravity()
{
    // Written as a negation so that a NaN speed returns here too.
    if (!(m_moveSpeed > 0.0f) || m_targetDir == ZEPH::Vector3::ZERO)
        return;
    const MissileConfig& config = *m_missileConfig;
    // Kept because the motion is rebuilt below, which would lose the fall gathered so far. With
    // gravity 0.1 and a level start, y goes 0, -0.1, -0.2.
    const float y0 = motion.y;
    if (config.moveAcc == 0.0f)
        motion = m_targetDir * m_moveSpeed;
    else
    {
        // Scaling down before the push makes moveSpeed the limit. With speed 2 and moveAcc 0.5, c
        // is 1.5: a motion of 1.8 shrinks by 0.75 to 1.35 and the push makes it 1.85, while 2
        // stays 2. If moveAcc is at least moveSpeed, the old motion is dropped and only the push
        // remains.
        const float c = m_moveSpeed - std::fabs(config.moveAcc);
        if (c > 0.0f && motion.squaredLength() > c * c)
            motion = motion * (c / m_moveSpeed);
        else if (c <= 0.0f)
            motion = ZEPH::Vector3::ZERO;
        motion = motion + m_targetDir * config.moveAcc;
    }
    if (m_gravity > 0.0f)
    {
        // Built from the old y, so with gravity the vertical part of the direction has no effect
        // in this step.
        float y = y0 - m_gravity;
        if (config.enableMoveSpeedLimitMotionY)
            y = std::max(y, -m_moveSpeed);
        motion.y = y;
    }
}

void Missile::vanish()
{
    // The first call fixes the end; later ones do not extend it, nor does a call from the
    // "onVanish" handler.
    if (m_vanishTick != 0)
        return;
    // 0 means not vanishing: a vanish on the world's first tick still counts.
    m_vanishTick = std::max(1, ticksAfter(now(), m_missileConfig->vanishTime));
    // A missile that never raised "onStart" vanishes without this event.
    if (m_bStarted)
        raise("onVanish");
}

Entity* Missile::lastHitEntity() const
{
    World* world = getWorld();
    // Looked up by id each time, so no pointer to an entity is kept between ticks.
    return world != nullptr ? world->getEntity(m_lastHitEntityId) : nullptr;
}

Instance* Missile::lastHitPart() const { return TestTarget::ofInstanceId(m_lastHitPartId).findInstance(); }

void Missile::advanceBy(const ZEPH::Vector3& d)
{
    const float length = d.length();
    // A way of 0.5 moves 0.48 and keeps its direction. One of 0.02 or less moves nothing, which
    // also avoids dividing by zero.
    if (length > AdvanceSkin)
        move(d * ((length - AdvanceSkin) / length));
}

void Missile::applyPhysicalRebound(const ZEPH::Vector3& n)
{
    const MissileConfig& config = *m_missileConfig;
    motion = reflect(motion, n);
    // The direction is turned and weakened along with the motion, since the next speed step would
    // otherwise restore the old course at full strength.
    m_targetDir = reflect(m_targetDir, n);
    motion = motion * config.physicalCollisionAttenuationCoefficient;
    m_targetDir = m_targetDir * config.physicalCollisionAttenuationCoefficient;
    if (std::fabs(motion.x) < config.physicalFriction)
        motion.x = 0.0f;
    if (std::fabs(motion.z) < config.physicalFriction)
        motion.z = 0.0f;
    // Only a small upward bounce is stilled: with gravity 0.1 and weight 0.3, a y of 0.35 becomes
    // 0 and 0.5 stays.
    if (motion.y > 0.0f && motion.y < m_gravity + config.physicalWeight)
        motion.y = 0.0f;
    if (motion == ZEPH::Vector3::ZERO)
    {
        m_targetDir = ZEPH::Vector3::ZERO;
        // At rest the speed goes to 0 as well, so applySpeedAndGravity returns early and gravity
        // does not start the missile again.
        m_moveSpeed = 0.0f;
    }
}

ZEPH::Vector3 Missile::averageNearNormal(const HitList& results, float t)
{
    ZEPH::Vector3 sum(0.0f, 0.0f, 0.0f);
    if (results.empty())
        return sum;
    // The first hit has to have the smallest key. With keys 0.10, 0.12 and 0.30 and t at 0.05 the
    // limit is 0.15, so the first two count; normals (1, 0, 0) and (0, 1, 0) give about (0.707,
    // 0.707, 0).
    const float limit = results.front().key + t;
    for (const Hit& hit : results)
        if (hit.key < limit)
            sum += hit.normal;
    const float length = sum.length();
    // Opposite normals can cancel out; such a tiny sum is returned undivided, so the result is not
    // always of unit length.
    if (length > 1e-8f)
        sum = sum / length;
    return sum;
}
}
