#pragma once

#include "engine/math/Box.h"
#include "engine/math/FloatLanes.h"
#include "engine/math/Frustum.h"
#include "engine/math/Vector3.h"

namespace ZEPH
{
// The frustum's six planes in two four-lane groups (the last two lanes idle), so that a box
// meets all of them at once. Each lane does the scalar test's arithmetic in its order: the
// corner farthest along the normal (for outside) or nearest (for inside), then
// normal.dot(corner) - d.
class FrustumLanes
{
public:
    static constexpr unsigned AllPlanes = 0x3fu;

    explicit FrustumLanes(const Frustum& frustum)
    {
        for (int group = 0; group < 2; ++group)
        {
            for (int lane = 0; lane < 4; ++lane)
            {
                const int index = group * 4 + lane;
                // An idle lane: a zero normal and d of minus one is never outside nor inside.
                const Plane plane = index < 6 ? frustum.planes[index] : Plane(Vector3(0.0f), -1.0f);
                m_normalX[group][lane] = plane.normal.x;
                m_normalY[group][lane] = plane.normal.y;
                m_normalZ[group][lane] = plane.normal.z;
                m_d[group][lane] = plane.d;
                m_positiveX[group][lane] = plane.normal.x > 0.0f ? -1 : 0;
                m_positiveY[group][lane] = plane.normal.y > 0.0f ? -1 : 0;
                m_positiveZ[group][lane] = plane.normal.z > 0.0f ? -1 : 0;
            }
        }
    }

    // Bit i set: the box from low to high lies wholly behind plane i.
    [[gnu::always_inline]] unsigned outsideMask(const Vector3& low, const Vector3& high) const
    {
        return laneBits(distances<true>(low, high, 0) < 0.0f) | laneBits(distances<true>(low, high, 1) < 0.0f) << 4;
    }
    unsigned outsideMask(const Box& box) const { return outsideMask(box.vMin, box.vMax); }

    // Bit i set: the box from low to high lies wholly in front of (or on) plane i.
    [[gnu::always_inline]] unsigned insideMask(const Vector3& low, const Vector3& high) const
    {
        return (laneBits(distances<false>(low, high, 0) >= 0.0f) |
                laneBits(distances<false>(low, high, 1) >= 0.0f) << 4) &
               AllPlanes;
    }
    unsigned insideMask(const Box& box) const { return insideMask(box.vMin, box.vMax); }

private:
    static Float4 pick(Int4 takeFirst, float first, float second)
    {
        const Float4 a = Float4{} + first;
        const Float4 b = Float4{} + second;
        return takeFirst ? a : b;
    }

    template <bool Farthest>
    Float4 distances(const Vector3& low, const Vector3& high, int group) const
    {
        const Float4 x = Farthest ? pick(m_positiveX[group], high.x, low.x) : pick(m_positiveX[group], low.x, high.x);
        const Float4 y = Farthest ? pick(m_positiveY[group], high.y, low.y) : pick(m_positiveY[group], low.y, high.y);
        const Float4 z = Farthest ? pick(m_positiveZ[group], high.z, low.z) : pick(m_positiveZ[group], low.z, high.z);
        return m_normalX[group] * x + m_normalY[group] * y + m_normalZ[group] * z - m_d[group];
    }

    Float4 m_normalX[2];
    Float4 m_normalY[2];
    Float4 m_normalZ[2];
    Float4 m_d[2];
    Int4 m_positiveX[2];
    Int4 m_positiveY[2];
    Int4 m_positiveZ[2];
};
}
