#pragma once

#include "logic/physics/CollisionTestCallbacks.h"
#include "logic/physics/CollisionTestCollectors.h"

namespace QUADRON
{
// Whether anything touches or overlaps (a contact at a distance of at most 0): after the first
// contact no further pair is looked at. One object, when given, is never a candidate.
class QuickBooleanContactTestCallback : public BooleanCollisionTest<ContactTestCallback>
{
public:
    QuickBooleanContactTestCallback(int group, int mask, const btCollisionObject* skipped = nullptr)
        : m_pSkipped(skipped)
    {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
        m_closestDistanceThreshold = 0.0f;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (m_pSkipped != nullptr && proxy->m_clientObject == m_pSkipped)
            return false;
        return BooleanCollisionTest<ContactTestCallback>::needsCollision(proxy);
    }

private:
    const btCollisionObject* m_pSkipped;
};
}
