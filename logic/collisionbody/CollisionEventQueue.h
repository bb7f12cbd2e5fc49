#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// The pending contact changes of one observer towards one target since the last dispatch. At
// most one side is non-empty: an enter cancels a pending exit and an exit the last pending
// enter, so a touch that starts and ends within one tick sends nothing.
struct CollisionEventQueue
{
    struct EnterInfo
    {
        ZEPH::Vector3 normalOnTarget; // on the target's surface, towards the observer
        ZEPH::Vector3 collidePos;     // on the target's surface
    };

    std::vector<EnterInfo> enters;
    std::int32_t exitCount = 0;

    void addEnter(const EnterInfo& info)
    {
        if (exitCount > 0)
            --exitCount;
        else
            enters.push_back(info);
    }

    void addExit()
    {
        if (enters.empty())
            ++exitCount;
        else
            enters.pop_back();
    }
};
}
