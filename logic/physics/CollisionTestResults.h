#pragma once

#include "engine/math/Vector3.h"
#include "logic/physics/TestTarget.h"

namespace QUADRON
{
// One answer of a ray test: what was hit, the world normal and point there, and where along
// the ray (0 at its start, 1 at its end; 1 when nothing was hit).
struct RayTestResult
{
    TestTarget target;
    ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    float hitFraction = 1.0f;
};

// One answer of a sweep: the same along the swept path.
struct SweepTestResult
{
    TestTarget target;
    ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    float hitFraction = 1.0f;
};

// One contact point: the normal points from the other object toward the tested one; the
// distance is negative while they penetrate.
struct ContactTestResult
{
    TestTarget target;
    ZEPH::Vector3 normal{0.0f, 0.0f, 0.0f};
    ZEPH::Vector3 position{0.0f, 0.0f, 0.0f};
    float distance = 0.0f;
};
}
