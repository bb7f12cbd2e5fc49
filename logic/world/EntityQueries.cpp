#include "engine/config/GlobalProperty.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/ColliderQueryFilter.h"
#include "logic/world/Entity.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace QUADRON
{
namespace
{
// Shell i of the free-position search costs (2i + 1)^3 box tests: a script asking for more
// shells than this gets this many.
constexpr std::int32_t MaxDroppableRings = 8;
// The ladder test looks no deeper than this many cells below the feet.
constexpr std::int32_t MaxLadderDepth = 256;
// A box a little smaller than the cells it fills does not touch their neighbours.
constexpr float FillBlockShrink = 0.04f;

// What blocks a dropped position: what the entity collides with, never the entity itself.
class OccupiedBox : public BooleanCollisionTest<ContactTestCallback>
{
public:
    explicit OccupiedBox(const Entity& self)
        : m_self(self)
    {
    }

    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override { return instance != &m_self; }
    bool needsCollisionWithBlock(const BlockPos& pos, btBroadphaseProxy*) const override
    {
        return m_self.canCollideWithBlock(pos);
    }

private:
    const Entity& m_self;
};

ZEPH::Box movedBox(const ZEPH::Box& box, const ZEPH::Vector3& by) { return ZEPH::Box(box.vMin + by, box.vMax + by); }

// The tick ticks later, held at the largest tick for a script's huge count.
std::int32_t tickAfter(std::uint32_t now, std::int64_t ticks)
{
    return ZEPH::Math::ClampToInt(static_cast<std::int64_t>(now) + ticks);
}
}

bool Entity::isOnLadder(std::int32_t depth) const
{
    const ZEPH::GlobalProperty* table = ZEPH::GlobalProperty::Instance();
    if (table == nullptr || !table->getBoolProperty("CheckEntityIsLadder") || depth <= 0 || getMap() == nullptr)
        return false;
    const BlockPos cell = entityBlockPos();
    if (static_cast<std::int64_t>(fallStartY) - cell.y > depth)
        return false;
    const std::int32_t cells = std::min(depth, MaxLadderDepth);
    for (std::int32_t i = 0; i < cells; ++i)
    {
        if (getMap()->getBlockId(BlockPos{cell.x, cell.y - i, cell.z}) != 0)
            return true;
    }
    return false;
}

void Entity::doHurtInC(const ZEPH::Vector3& knockback, std::int32_t ticks)
{
    hurtUntilTick = tickAfter(getTickCount(), ticks == -1 ? prop.hurtTime : ticks);
    if (knockback != ZEPH::Vector3::ZERO && !config->carMove)
        motion = knockback;
}

ZEPH::Vector3 Entity::seekRoundDroppablePos(const ZEPH::Vector3& offset, std::int32_t rings)
{
    const ZEPH::Vector3 wanted = getPosition() + offset;
    btCollisionObject* collider = getCollisionObject();
    if (collider == nullptr || getMap() == nullptr || rings <= 0)
        return wanted;
    PhysicsWorld& physics = getMap()->getPhysicsWorld();
    BooleanCollisionTest<ContactTestCallback> touching;
    filterLikeTheCollider(*this, &touching, nullptr);
    physics.contactTest(collider, touching);
    if (!touching.hit)
        return wanted;
    if (rings > MaxDroppableRings)
    {
        ZEPH_LOG_WARNING("seekRoundDroppablePos: %d rings asked for, %d searched", rings, MaxDroppableRings);
        rings = MaxDroppableRings;
    }
    // The widened box keeps room beside the dropped position, not above it.
    ZEPH::Box box = movedBox(getBoundingBox(), offset);
    box.vMin -= ZEPH::Vector3(0.5f, 0.0f, 0.5f);
    box.vMax += ZEPH::Vector3(0.5f, 0.0f, 0.5f);
    for (std::int32_t i = 1; i <= rings; ++i)
        for (std::int32_t j = -i; j <= i; ++j)
            for (std::int32_t k = -i; k <= i; ++k)
                for (std::int32_t l = -i; l <= i; ++l)
                {
                    if (std::abs(j) != i && std::abs(k) != i && std::abs(l) != i)
                        continue;
                    const ZEPH::Vector3 step(static_cast<float>(j), static_cast<float>(k), static_cast<float>(l));
                    OccupiedBox occupied(*this);
                    physics.contactTestBox(movedBox(box, step), occupied);
                    if (!occupied.hit)
                        return wanted + step;
                }
    return wanted;
}

void Entity::fillBlock(std::int32_t x, std::int32_t y, std::int32_t z)
{
    setBoundingVolume("Box", static_cast<float>(x) - FillBlockShrink, static_cast<float>(y) - FillBlockShrink,
                      static_cast<float>(z) - FillBlockShrink);
}
}
