#pragma once

#include "logic/instance/Instance.h"
#include "logic/physics/CollisionTestCollectors.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace QUADRON
{
// The closest hit of a ray that passes through the instances whose instance ids it holds.
class NowRayCallBack : public ClosestCollisionTest<RayTestCallback>
{
public:
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        return instance == nullptr ||
               !std::binary_search(ignoredInstanceIds.begin(), ignoredInstanceIds.end(), instance->getInstanceID());
    }

    // Sorted; the caller keeps them while the ray runs.
    std::span<const std::int64_t> ignoredInstanceIds;
};
}
