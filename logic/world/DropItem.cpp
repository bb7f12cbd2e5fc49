#include "logic/world/DropItem.h"

#include "engine/debug/SwitchableProfiler.h"
#include "engine/log/Log.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectVectorRules.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// A step blocked at once, or a rest on a block, waits this many ticks before the next check.
constexpr std::int32_t RestTicks = 10;

std::shared_ptr<DropItemConfig> configOrDefault(std::shared_ptr<DropItemConfig> config)
{
    return config != nullptr ? std::move(config) : std::make_shared<DropItemConfig>();
}
}

DropItem::DropItem(World* world, std::int32_t objID, std::shared_ptr<DropItemConfig> config)
    : Object(configOrDefault(std::move(config)), world, objID)
    , m_dropItemConfig(std::static_pointer_cast<DropItemConfig>(getObjectConfig()))
    , m_birthTick(static_cast<std::int32_t>(getTickCount()))
{
}

QUADRON_DEFINE_INSTANCE_TYPE(DropItem, Object, "DropItem")

void DropItem::spreadMove(const ZEPH::Vector3& motion, std::int32_t ticks)
{
    if (!isUsableVector(motion))
    {
        ZEPH_LOG_ERROR("DropItem %d spreadMove refused a motion that is no vector", getObjID());
        return;
    }
    m_spreadMotion = motion;
    m_spreadTicks = ticks;
    m_spreadFlipTick = ticks / 2;
}

void DropItem::tick()
{
    ZEPH_PROFILE_NAMED("QUADRON::DropItem::tick");
    Object::tick();
    tickSpread();
    World* world = getWorld();
    if (getMap() != nullptr && (world == nullptr || !world->checkEditor(-1)))
        tickFall();
    if (m_targetId != 0 && world != nullptr)
        tickAttraction();
}

void DropItem::tickSpread()
{
    if (m_spreadTicks > 0)
    {
        if (m_spreadTicks == m_spreadFlipTick)
            m_spreadMotion.y = -m_spreadMotion.y;
        --m_spreadTicks;
    }
    else
        m_spreadMotion = ZEPH::Vector3::ZERO;
}

void DropItem::tickFall()
{
    const ZEPH::Vector3 step(m_spreadMotion.x, m_spreadMotion.y - dropSpeed, m_spreadMotion.z);
    const std::int32_t countdown = m_fallCheckCountdown;
    m_fallCheckCountdown = countdown - 1;
    if (countdown != 0)
        return;
    // Resting on a block that is still there: look again later.
    const TestTarget& last = getLastMoveTarget();
    if (last.getKind() == TestTarget::Block && getMap()->getBlockId(last.getBlockPos()) != 0)
    {
        m_fallCheckCountdown = RestTicks;
        return;
    }
    m_fallCheckCountdown = 1;
    if (moveUntilCollideRatio(step) == 0.0f)
        m_fallCheckCountdown = RestTicks;
}

void DropItem::tickAttraction()
{
    if (const Object* target = getWorld()->getObject(m_targetId))
    {
        const ZEPH::Vector3 to = target->getPosition();
        const ZEPH::Vector3 here = getPosition();
        const ZEPH::Vector3 offset = to - here;
        if (offset.length() > m_attractSpeed)
            m_attractDir = homingDirection(offset);
        else
        {
            setPosition(to);
            m_attractDir = ZEPH::Vector3::ZERO;
        }
    }
    if (m_attractSpeed > 0.0f && m_attractDir != ZEPH::Vector3::ZERO)
        move(m_attractDir * m_attractSpeed);
}
}
