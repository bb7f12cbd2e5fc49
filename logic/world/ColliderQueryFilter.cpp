#include "logic/world/ColliderQueryFilter.h"

#include "engine/config/WorldConfig.h"
#include "logic/world/Object.h"

#include <cstdint>
#include <utility>

namespace QUADRON
{
void filterLikeTheCollider(const Object& object, btCollisionWorld::ContactResultCallback* contact,
                           btCollisionWorld::ConvexResultCallback* sweep)
{
    const btCollisionObject* collider = object.getCollisionObject();
    const btBroadphaseProxy* entry = collider != nullptr ? collider->getBroadphaseHandle() : nullptr;
    const auto filter = entry != nullptr ? std::pair<std::int32_t, std::int32_t>(entry->m_collisionFilterGroup,
                                                                                entry->m_collisionFilterMask)
                                         : object.effectiveCollisionFilter();
    int group = 1;
    int mask = -1;
    if (ZEPH::WorldConfig::get().useNewCollisionFiltering)
    {
        group = filter.first;
        mask = filter.second;
    }
    else if (object.getCollisionGroup() != 0 || object.getCollisionMask() != 0)
    {
        if (contact != nullptr)
            group = filter.second;
        else
            mask = filter.second;
    }
    if (contact != nullptr)
    {
        contact->m_collisionFilterGroup = group;
        contact->m_collisionFilterMask = mask;
    }
    if (sweep != nullptr)
    {
        sweep->m_collisionFilterGroup = group;
        sweep->m_collisionFilterMask = mask;
    }
}
}
