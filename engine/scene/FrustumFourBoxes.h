#pragma once

#include "engine/math/FloatLanes.h"
#include "engine/math/Frustum.h"
#include "engine/scene/FrustumLanes.h"

#include <bit>
#include <cstdint>

namespace ZEPH
{
// Four boxes, a lane each, against the frustum's planes one plane at a time. Where FrustumLanes
// puts the planes in lanes and picks each lane's corner by its normal, here every lane meets the
// same plane, so the corner is picked once a plane and costs no blend. Each lane does FrustumLanes'
// arithmetic in its order (the corner farthest along the normal for outside, the nearest for
// inside, then normal.dot(corner) - d), so the answers are its answers.
class FrustumFourBoxes
{
public:
    explicit FrustumFourBoxes(const Frustum& frustum)
    {
        for (int index = 0; index < 6; ++index)
        {
            const Plane& plane = frustum.planes[index];
            PlaneLanes& lanes = m_planes[index];
            lanes.normalX = Float4{} + plane.normal.x;
            lanes.normalY = Float4{} + plane.normal.y;
            lanes.normalZ = Float4{} + plane.normal.z;
            lanes.d = Float4{} + plane.d;
            lanes.farX = plane.normal.x > 0.0f ? 1 : 0;
            lanes.farY = plane.normal.y > 0.0f ? 1 : 0;
            lanes.farZ = plane.normal.z > 0.0f ? 1 : 0;
            lanes.nearX = 1 - lanes.farX;
            lanes.nearY = 1 - lanes.farY;
            lanes.nearZ = 1 - lanes.farZ;
        }
    }

    // Bit i set: box i lies wholly behind one of the planes not in known (planes every box lies
    // wholly inside already). insidePlanes[i] gets known with the planes box i lies wholly in
    // front of (or on).
    [[gnu::always_inline]] unsigned classify(const BoxLanes& boxes, unsigned known, std::uint32_t insidePlanes[4]) const
    {
        Int4 outside{};
        Int4 inside{};
        for (unsigned left = ~known & FrustumLanes::AllPlanes; left != 0; left &= left - 1)
        {
            const int index = std::countr_zero(left);
            const PlaneLanes& plane = m_planes[index];
            const Float4 farthest = plane.normalX * boxes.corners[plane.farX][0] +
                                    plane.normalY * boxes.corners[plane.farY][1] +
                                    plane.normalZ * boxes.corners[plane.farZ][2] - plane.d;
            const Float4 nearest = plane.normalX * boxes.corners[plane.nearX][0] +
                                   plane.normalY * boxes.corners[plane.nearY][1] +
                                   plane.normalZ * boxes.corners[plane.nearZ][2] - plane.d;
            outside |= farthest < 0.0f;
            inside |= (nearest >= 0.0f) & static_cast<std::int32_t>(1u << index);
        }
        for (int lane = 0; lane < 4; ++lane)
            insidePlanes[lane] = known | static_cast<std::uint32_t>(inside[lane]);
        return laneBits(outside);
    }

private:
    struct PlaneLanes
    {
        Float4 normalX;
        Float4 normalY;
        Float4 normalZ;
        Float4 d;
        // 1: the farthest (nearest) corner takes the box's high on that axis, 0 its low.
        int farX;
        int farY;
        int farZ;
        int nearX;
        int nearY;
        int nearZ;
    };

    PlaneLanes m_planes[6];
};
}
