#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <span>
#include <vector>

namespace ZEPH
{
// Helpers for flat point sets: ordering convex outlines, point and segment tests, and the
// intersection of two convex polygons (where two coplanar faces overlap). A polygon is an
// ordered list of vertices, closed implicitly; convexity is assumed, not checked.
// Output lists may use any allocator, so engine containers pass straight in.
class PolygonUtil
{
public:
    struct Segment
    {
        Vector2 start;
        Vector2 end;
    };

    // Counter-clockwise by atan2 around the centre, starting from the negative X direction;
    // equal angles end in no defined order.
    static void sortByAngle(std::span<Vector2> points, const Vector2& centre);
    // Sorts around the mean of the points; fewer than two points stay as they are.
    static void sortAroundCentroid(std::span<Vector2> polygon);
    // Crossing-number test with half-open edges: points on a top edge count as inside,
    // points on a bottom edge as outside.
    static bool containsPoint(const Vector2& point, std::span<const Vector2> polygon);
    // Strictly inside: a point on an edge is outside.
    static bool pointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c);
    // Whether segment c..d crosses segment a..b; collinear segments never cross.
    static bool segmentIntersection(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                                    Vector2* out);
    static Vector2 closestPointOnSegment(const Vector2& point, const Segment& segment);

    // The intersection outline of two convex polygons, sorted around its mean. With fewer than
    // three vertices in either polygon, out is left as it was. A vertex lying on the other
    // polygon's edge may appear twice.
    template <typename Alloc>
    static void intersectConvex(std::span<const Vector2> a, std::span<const Vector2> b,
                                std::vector<Vector2, Alloc>& out);

    // (p0 - p1) x (p0 - p2) of the first three points, not normalised; ZERO for fewer.
    static Vector3 computeNormal(std::span<const Vector3> points);
    // Drops axis 0, 1 or 2. An empty input leaves out untouched; another axis appends nothing.
    template <typename Alloc>
    static void projectToPlane(std::span<const Vector3> points, int axis, std::vector<Vector2, Alloc>& out);
    // Re-inserts axis 0, 1 or 2 with the value. Always clears out; another axis appends nothing.
    template <typename Alloc>
    static void liftFromPlane(std::span<const Vector2> points, int axis, float value,
                              std::vector<Vector3, Alloc>& out);
    // 0 for an axis outside 0..2.
    static float getAxisComponent(int axis, const Vector3& v);
};

template <typename Alloc>
void PolygonUtil::intersectConvex(std::span<const Vector2> a, std::span<const Vector2> b,
                                  std::vector<Vector2, Alloc>& out)
{
    if (a.size() < 3 || b.size() < 3)
        return;
    out.clear();
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        const Vector2& a0 = a[i];
        const Vector2& a1 = a[i == 0 ? a.size() - 1 : i - 1];
        for (std::size_t j = 0; j < b.size(); ++j)
        {
            Vector2 crossing;
            if (segmentIntersection(a0, a1, b[j], b[j == 0 ? b.size() - 1 : j - 1], &crossing))
                out.push_back(crossing);
        }
    }
    for (const Vector2& v : a)
        if (containsPoint(v, b))
            out.push_back(v);
    for (const Vector2& v : b)
        if (containsPoint(v, a))
            out.push_back(v);
    sortAroundCentroid(out);
}

template <typename Alloc>
void PolygonUtil::projectToPlane(std::span<const Vector3> points, int axis, std::vector<Vector2, Alloc>& out)
{
    if (points.empty())
        return;
    out.clear();
    if (axis < 0 || axis > 2)
        return;
    out.reserve(points.size());
    for (const Vector3& p : points)
    {
        if (axis == 0)
            out.emplace_back(p.y, p.z);
        else if (axis == 1)
            out.emplace_back(p.x, p.z);
        else
            out.emplace_back(p.x, p.y);
    }
}

template <typename Alloc>
void PolygonUtil::liftFromPlane(std::span<const Vector2> points, int axis, float value,
                                std::vector<Vector3, Alloc>& out)
{
    out.clear();
    if (axis < 0 || axis > 2)
        return;
    out.reserve(points.size());
    for (const Vector2& p : points)
    {
        if (axis == 0)
            out.emplace_back(value, p.x, p.y);
        else if (axis == 1)
            out.emplace_back(p.x, value, p.y);
        else
            out.emplace_back(p.x, p.y, value);
    }
}
}
