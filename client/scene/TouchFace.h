#pragma once

#include "engine/math/OrientedBox.h"
#include "engine/math/Vector3.h"

#include <utility>
#include <vector>

namespace QUADRON
{
// The editor's touch faces: where one box rests flat on another. A face is the four corners of
// one side of a box, or empty.
namespace TouchFace
{
// The half extents grow by this factor before the overlap test, so boxes that merely touch count.
constexpr float OverlapGrowth = 1.01f;
// Two opposite planes closer than this are one plane.
constexpr float PlaneTolerance = 0.01f;

// The separating-axis test of the two boxes with every half extent multiplied by growth.
bool overlap(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b, float growth);

// The side of a that lies on a side of b: boxes that overlap when grown, with a's axes each
// exactly along or across b's first axis, and an outward plane of a that is an inward plane of
// b; the first such side in the order +a0, -a0, +a1, -a1, +a2, -a2. Empty otherwise.
std::vector<ZEPH::Vector3> find(const ZEPH::OrientedBox& a, const ZEPH::OrientedBox& b);
// {find(a, b), find(b, a)}, with the overlap test and each box's planes worked out once.
std::pair<std::vector<ZEPH::Vector3>, std::vector<ZEPH::Vector3>> findBoth(const ZEPH::OrientedBox& a,
                                                                           const ZEPH::OrientedBox& b);
}
}
