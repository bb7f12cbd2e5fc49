/*
 * Moves, turns and decorates a missile on the client. initFromTable sets the starting angles, and
 * each tick saves the old position and angles before the logic missile moves, so that the
 * interpolating getters can blend between two ticks for drawing. A missile that follows a target
 * takes its drawn place from that entity instead. Effects form a linked list below the missile's
 * scene node, and sounds are moved along each tick. The constructor and destructor enter and
 * withdraw the missile at the renderer, if there is one.
 */
#include "client/item/MissileClient.h"

#include "client/entity/EntityClient.h"
#include "client/item/DropItemRender.h"
#include "client/item/ItemTwinSupport.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/TableVisitor.h"
#include "logic/world/ObjectConfigManagers.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace QUADRON
{
namespace
{
constexpr float RadiansToDegrees = 57.29577f;

// Sets out from the table's number under key; absent or no number leaves it.
void readNumber(lua_State* L, int index, const char* key, float& out)
{
    lua_getfield(L, index, key);
    // Lua also counts a string that converts to a number, so "90" is accepted here.
    if (lua_isnumber(L, -1))
        out = static_cast<float>(lua_tonumber(L, -1));
    // lua_getfield pushes a value even when the key is absent (nil), so the pop is unconditional.
    lua_pop(L, 1);
}

// Degrees above the horizontal plane, from -90 to 90: (1, 1, 0) gives 45 and (0, -1, 0) gives -90.
float elevation(const ZEPH::Vector3& v)
{
    return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * RadiansToDegrees;
}
}

QUADRON_DEFINE_INSTANCE_TYPE(MissileClient, Missile, "MissileClient")

MissileClient* MissileClient::CreateMissile(std::int32_t itemId, std::int32_t configId, World* world)
{
    if (world == nullptr)
        return nullptr;
    std::shared_ptr<MissileConfig> config = world->getMissileConfigManager().getConfig(configId);
    if (config == nullptr)
        return nullptr;
    return new MissileClient(itemId, std::move(config), world, world->nextLocalID());
}

MissileClient::MissileClient(std::int32_t itemId, std::shared_ptr<MissileConfig> config, World* world,
                             std::int32_t objectId)
    : Missile(std::move(config), world, objectId)
    , m_pSceneNode(std::make_unique<ZEPH::SceneNode>())
{
    if (MissileRender* render = MissileRender::current())
        render->addMissile(this, itemId);
}

MissileClient::~MissileClient()
{
    // The renderer's holder keeps a plain pointer to this object, so it goes first. The effects
    // were started below the scene node and go before it.
    if (MissileRender* render = MissileRender::current())
        render->removeMissile(this);
    m_pEffects.reset();
    m_pSceneNode->destroyAllChildren();
    m_pSceneNode.reset();
    m_sounds.stopAll();
}

float MissileClient::directionYaw() const
{
    const ZEPH::Vector3& dir = getTargetDir();
    // A direction along +Z gives 90 - 90 = 0, one along +X gives 0 - 90 = -90.
    return std::atan2(dir.z, dir.x) * RadiansToDegrees - 90.0f;
}

void MissileClient::initFromTable(const LUA_REGISTER::TableVisitor& table)
{
    Missile::initFromTable(table);
    if (lua_State* L = table.getState())
    {
        table.push(L);
        const int index = lua_gettop(L);
        if (lua_istable(L, index))
        {
            readNumber(L, index, "bodyYawOffset", bodyYawOffset);
            readNumber(L, index, "bodyPitchOffset", bodyPitchOffset);
        }
        // Drops the pushed table and anything above it, leaving the stack as high as it was.
        lua_settop(L, index - 1);
    }
    // Previous and current values start equal, so the first frames do not sweep in from the origin
    // or from angle 0.
    m_previousPosition = getPosition();
    m_fYaw = m_fPreviousYaw = directionYaw();
    if (getMissileConfig()->isPitch)
    {
        float e = std::fmod(elevation(getTargetDir()), 360.0f);
        if (e >= 180.0f)
            e -= 360.0f;
        if (e < -180.0f)
            e += 360.0f;
        // Adds to the pitch the missile already has: a climb of 30 degrees with a pitch of 0 gives
        // 120, a level shot 90.
        setPitch(e + getPitch() + 90.0f);
    }
    m_fPreviousPitch = getPitch();
}

void MissileClient::tick()
{
    ZEPH_PROFILE_NAMED("MissileClientTick");
    m_sounds.updatePosition(getPosition());
    // These must be saved before Missile::tick moves the missile, or there would be nothing to
    // blend from.
    m_previousPosition = getPosition();
    m_fPreviousYaw = m_fYaw;
    m_fPreviousPitch = getPitch();
    Missile::tick();
    if (getVanishTick() != 0)
        return;
    const MissileConfig& config = *getMissileConfig();
    // A spinning yaw is not wrapped at 360: going from 350 to 370 keeps the blend turning forward,
    // where 350 to 10 would spin it back.
    if (config.rotateSpeed != 0.0f)
        m_fYaw += config.rotateSpeed;
    else
        m_fYaw = directionYaw();
    if (config.isPitch)
    {
        setPitch(elevation(motion) + 90.0f);
        // Unwound so that the smoothing turns the short way round.
        while (getPitch() - m_fPreviousPitch < -180.0f)
            m_fPreviousPitch -= 360.0f;
    }
}

ZEPH::Vector3 MissileClient::getInterpolatedPosition(float t) const
{
    const World* world = getWorld();
    if (getMissileConfig()->followTarget && getTargetId() != 0 && world != nullptr)
        if (const auto* entity = dynamic_cast<const EntityClient*>(world->getEntity(getTargetId())))
        {
            const ZEPH::Vector3 q = entity->getInterpolatedPosition(t, nullptr, false);
            const ZEPH::Vector3& positionOffset = getFollowTargetPositionOffset();
            // The position option wins over the rotation option, and with neither the missile's
            // own path below is used. The place is lifted by half the eye height: an eyeHeight of
            // 1.6 adds 0.8.
            if (getFollowTargetPosition() || positionOffset != ZEPH::Vector3::ZERO)
                return q + ZEPH::Vector3(0.0f, entity->eyeHeight * 0.5f, 0.0f) + positionOffset;
            const ZEPH::Vector3& o = getFollowTargetRotationOffset();
            if (getFollowTargetRotation() || o != ZEPH::Vector3::ZERO)
            {
                // Turns the offset with the entity about Y. At yaw 90, c is 0 and s is -1, so an
                // offset of (0, 0, 1) lands at (-1, 0, 0) from the entity.
                const float theta = -entity->getRotationYaw() * std::numbers::pi_v<float> / 180.0f;
                const float c = std::cos(theta);
                const float s = std::sin(theta);
                return {q.x + c * o.x + s * o.z, q.y + o.y, q.z - s * o.x + c * o.z};
            }
        }
    return m_previousPosition + (getPosition() - m_previousPosition) * t;
}

void MissileClient::playEffect(const ZEPH::String& file, bool once, std::int32_t lifetime, const ZEPH::Vector3& offset,
                               float yaw, float pitch, float roll)
{
    playEffect1(file, once, lifetime, offset, yaw, pitch, roll, ZEPH::Vector3(1.0f, 1.0f, 1.0f));
}

void MissileClient::playEffect1(const ZEPH::String& file, bool once, std::int32_t lifetime,
                                const ZEPH::Vector3& offset, float yaw, float pitch, float roll,
                                const ZEPH::Vector3& scale)
{
    // Raised even when the start below fails, so a name such as Missile_12_3 is not used twice by
    // one missile.
    ++m_nEffectCounter;
    char name[64];
    std::snprintf(name, sizeof(name), "Missile_%d_%d", getObjID(), m_nEffectCounter);
    const World* world = getWorld();
    const ZEPH::Quaternion orientation = ItemTwinSupport::turnAbout(ZEPH::Vector3(0.0f, 1.0f, 0.0f), -yaw) *
                                         ItemTwinSupport::turnAbout(ZEPH::Vector3(1.0f, 0.0f, 0.0f), -pitch) *
                                         ItemTwinSupport::turnAbout(ZEPH::Vector3(0.0f, 0.0f, 1.0f), -roll);
    std::unique_ptr<MissileEffect> record =
        AttachedEffect::start(name, file, once, lifetime, world != nullptr ? world->getTickCount() : 0, *m_pSceneNode,
                              offset, orientation, scale);
    if (record == nullptr)
        return;
    // The old list must move into the new record before the head is overwritten. The newest effect
    // comes first.
    record->next = std::move(m_pEffects);
    m_pEffects = std::move(record);
}

std::size_t MissileClient::setterTextBytes() const
{
    return Missile::setterTextBytes() + AttachedEffect::scriptBytes(m_pEffects.get());
}

std::uint32_t MissileClient::play3dSound(const ZEPH::String& file, bool loop)
{
    return m_sounds.play(file, getPosition(), loop);
}
}
