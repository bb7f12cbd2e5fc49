#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace QUADRON
{
// What a line renderer draws along: points on request and a version that says when they change
// (-1: unknown, ask every frame).
class ICurveGenerator
{
public:
    virtual ~ICurveGenerator() = default;
    virtual std::vector<ZEPH::Vector3> getPoints(int count) = 0;
    virtual std::int64_t getVersion() = 0;
};
}
