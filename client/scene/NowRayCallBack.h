#pragma once

#include "logic/instance/Instance.h"
#include "logic/physics/CollisionTestCollectors.h"

#include <cstdint>
#include <unordered_set>

namespace QUADRON
{
// The closest hit of a ray that passes through the instances whose instance ids it holds.
class NowRayCallBack : public ClosestCollisionTest<RayTestCallback>
{
public:
    bool needsCollisionWithInstance(Instance* instance, btBroadphaseProxy*) const override
    {
        return instance == nullptr || ignoredInstanceIds.count(instance->getInstanceID()) == 0;
    }

    std::unordered_set<std::int64_t> ignoredInstanceIds;
};
}
