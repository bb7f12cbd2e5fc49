#pragma once

#include "engine/math/Vector3.h"

#include <cstdint>

namespace QUADRON
{
// What a movement test reports: how much of a displacement a node can travel and what it hit.
// The moving kinds fill it; the meaning of the normals is theirs.
struct SweepResult
{
    // The target kind that carries the instance id of the instance that was hit.
    static constexpr std::int32_t TargetInstance = 2;

    // The answer of a node without a body: no hit, the whole way free, every other field 0.
    static SweepResult unobstructed()
    {
        SweepResult result;
        result.targetKind = 0;
        return result;
    }

    bool collided = false;
    float moveRatio = 1.0f; // the part of the displacement that can be travelled
    std::int64_t targetPayload = 0;
    std::int32_t targetKind = -1; // -1: nothing was hit
    ZEPH::Vector3 normal;
    ZEPH::Vector3 outNormal;
    ZEPH::Vector3 point; // where the hit was, when the kind reports it
};
}
