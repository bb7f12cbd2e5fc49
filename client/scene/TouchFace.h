#pragma once

#include "engine/math/OrientedBox.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

namespace QUADRON
{
// The editor's touch faces: where one box rests flat on another. A face is the four corners of
// one side of a box, or empty.
namespace TouchFace
{
using Face = std::vector<ZEPH::Vector3>;

// The half extents grow by this factor before the overlap test, so boxes that merely touch count.
constexpr float OverlapGrowth = 1.01f;
// Two opposite planes closer than this are one plane.
constexpr float PlaneTolerance = 0.01f;

struct FacePlane
{
    ZEPH::Vector3 normal;
    float d = 0.0f;
};

// A box with its corners and the planes of its sides, worked out once for every box it meets.
struct SidedBox
{
    explicit SidedBox(const ZEPH::OrientedBox& box);

    ZEPH::OrientedBox box;
    std::array<ZEPH::Vector3, 8> corners;
    std::array<FacePlane, 6> planes;
};

// The separating-axis test of the two boxes with every half extent multiplied by growth.
bool overlap(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b, float growth);

// The side of a that lies on a side of b: boxes that overlap when grown, with a's axes each
// exactly along or across b's first axis, and an outward plane of a that is an inward plane of
// b; the first such side in the order +a0, -a0, +a1, -a1, +a2, -a2. Empty otherwise.
Face find(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b);
// find(a, b.box) into aOnB and find(b.box, a) into bOnA, with the overlap test and a's planes
// worked out once; the faces' storage is reused.
void findBoth(const ZEPH::OrientedBox& a, const SidedBox& b, Face& aOnB, Face& bOnA);
}
}
