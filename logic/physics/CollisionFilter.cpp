/*
 * Decides which broadphase pairs go on to collision by testing groups against masks both ways, and
 * builds a group's mask from the configured collision matrix.
 */
#include "logic/physics/CollisionFilter.h"

#include "engine/config/WorldConfig.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace QUADRON
{
CollisionFilter& CollisionFilter::instance()
{
    static CollisionFilter s_filter;
    return s_filter;
}

bool CollisionFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    // A proxy without a client object skips the static test and is judged by group and mask alone.
    if (object0 != nullptr && object1 != nullptr && object0->isStaticObject() && object1->isStaticObject())
        return false;
    return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
           (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
}

int CollisionFilter::maskOfGroup(int group)
{
    const ZEPH::WorldConfig::CollisionMatrix& matrix = ZEPH::WorldConfig::get().collisionMatrix;
    std::uint32_t mask = 0;
    for (std::size_t bit = 0; bit < matrix.size(); ++bit)
    {
        // Group 5 has bits 0 and 2 set, so it gets matrix[0] | matrix[2]; group 0 gets mask 0 and
        // pairs with nothing.
        if ((std::uint32_t(group) >> bit) & 1u)
            mask |= matrix[bit];
    }
    return int(mask);
}
}
