#pragma once

#include "engine/memory/StlAllocator.h"
#include "logic/physics/CollisionTestCallbacks.h"

#include <type_traits>
#include <vector>

namespace QUADRON
{
// How results are collected, over any of the three callback bases. A collector lives on the
// caller's stack for one query and is read afterwards.

// The nearest result: each one accepted lowers Bullet's threshold to it, so farther candidates
// are refused before any record is made.
template <typename Base>
class ClosestCollisionTest : public Base
{
public:
    using Result = typename Base::Result;

    void onResult(const Result& record) override
    {
        result = record;
        if constexpr (std::is_base_of_v<ContactTestCallback, Base>)
            this->m_closestDistanceThreshold = record.distance;
        else
            this->m_closestHitFraction = record.hitFraction;
        hit = true;
    }

    Result result;
    bool hit = false;
};

// Every result, in Bullet's order.
template <typename Base>
class AllHitsCollisionTest : public Base
{
public:
    using Result = typename Base::Result;

    void onResult(const Result& record) override { results.push_back(record); }

    std::vector<Result, ZEPH::SA<Result>> results;
};

// Whether anything is hit: candidates are refused once one was.
template <typename Base>
class BooleanCollisionTest : public Base
{
    static_assert(std::is_base_of_v<RayTestCallback, Base> || std::is_base_of_v<ContactTestCallback, Base>,
                  "made over rays and contacts");

public:
    using Result = typename Base::Result;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return !hit && Base::needsCollision(proxy); }
    void onResult(const Result&) override { hit = true; }

    bool hit = false;
};
}
