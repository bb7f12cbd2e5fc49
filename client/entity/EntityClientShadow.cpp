/*
 * Works out the height at which an entity's shadow lies and hands it to the actor. castsShadow
 * first rules out entities that show none; what is underfoot is then sorted into a Standing, which
 * selects the calculation. A collision object needs a ray to find the surface below, while a block
 * or an entity gives its height directly. Both methods use m_actor unchecked, so the entity must
 * have an actor when they are called.
 */
#include "client/entity/EntityClient.h"

#include "engine/actor/ActorObject.h"
#include "logic/physics/CollisionTestCollectors.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BlockConfig.h"
#include "logic/world/MapInstance.h"
#include "logic/world/ObjectConfigs.h"

#include <algorithm>

namespace QUADRON
{
namespace
{
// The shadow lies this far above what carries it, clear of its surface.
constexpr float ShadowLift = 0.03f;

enum class Standing
{
    Nothing,
    CollisionObject,
    Block,
    Entity,
};

Standing standingOf(const TestTarget& target)
{
    switch (target.getKind())
    {
    case TestTarget::Nothing:
        return Standing::Nothing;
    case TestTarget::Block:
        return Standing::Block;
    case TestTarget::InstanceTarget:
        // An instance that is no Entity, or a null one, fails the cast and counts as a plain
        // collision object.
        return dynamic_cast<const Entity*>(target.findInstance()) != nullptr ? Standing::Entity
                                                                             : Standing::CollisionObject;
    default:
        return Standing::CollisionObject;
    }
}

// The nearest hit of everything but the entity's own collider, which the ray starts in.
class ShadowRay final : public ClosestCollisionTest<RayTestCallback>
{
public:
    // A mask of -1 has every bit set, so the ray's own mask leaves out no collision group.
    explicit ShadowRay(const btCollisionObject* own) : m_own(own) { m_collisionFilterMask = -1; }
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != m_own && ClosestCollisionTest<RayTestCallback>::needsCollision(proxy);
    }

private:
    const btCollisionObject* m_own;
};
}

bool EntityClient::castsShadow() const
{
    return m_actor->m_pShadowEffect != nullptr && !m_actor->IsHidden() && m_actor->m_bInView &&
           !config->awayEffectShadow && !m_invisible && isWithinViewRange();
}

bool EntityClient::updateShadowHeight()
{
    if (!castsShadow())
    {
        m_actor->SetShadowHeight(HiddenShadowHeight);
        return true;
    }
    MapInstance* map = getMap();
    TestTarget standing = collidableUnderfoot.target;
    float standingHeight = collidableUnderfoot.position.y;
    // An entity without a collider skips the ray; its standing stays a collision object, which the
    // switch below leaves at the hidden height.
    if (standingOf(standing) == Standing::CollisionObject && getCollisionObject() != nullptr)
    {
        // The ray's length is signed: the configuration's default drops it below the entity.
        ShadowRay ray(getCollisionObject());
        map->getPhysicsWorld().rayTest(ZEPH::Ray(getPosition(), ZEPH::Vector3(0.0f, 1.0f, 0.0f)),
                                       config->patchShadowDrop, ray);
        if (ray.hit && standingOf(ray.result.target) == Standing::CollisionObject)
        {
            // The surface hit gives the height directly: a hit at 5.0 puts the shadow at 5.03.
            // This is the one path that returns false.
            m_actor->SetShadowHeight(ray.result.position.y + ShadowLift);
            return false;
        }
        if (ray.hit)
        {
            // A hit of another kind takes the place of the target underfoot and is handled by the
            // switch. After a miss the old target stays and the shadow is hidden.
            standing = ray.result.target;
            standingHeight = ray.result.position.y;
        }
    }
    float height = HiddenShadowHeight;
    switch (standingOf(standing))
    {
    case Standing::Block:
        // With prop.hide set, a block underfoot leaves the shadow at the hidden height.
        if (prop.hide == 0)
        {
            const BlockPos& cell = standing.getBlockPos();
            const std::shared_ptr<BlockConfig> block = map->getBlockConfig(cell, false);
            // Only a block that carries what stands on it lifts the shadow to its own top.
            const bool carries = block != nullptr && block->collider.hasShape() && block->collidableWithObj;
            // A block's top is one above its cell: a carrying block at y 4 gives 4 + 1 + 0.03 =
            // 5.03. Cells below 0 count as 0, and a block that does not carry gives 1.03.
            height = (carries ? static_cast<float>(std::max(cell.y, 0)) : 0.0f) + 1.0f + ShadowLift;
        }
        break;
    case Standing::Entity:
        height = standingHeight + ShadowLift;
        break;
    default:
        break;
    }
    m_actor->SetShadowHeight(height);
    return true;
}
}
