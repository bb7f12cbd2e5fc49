/*
 * Orders flat point sets by angle and answers point, segment and polygon questions with sign
 * tests. The intersectConvex template gathers segmentIntersection crossings and the vertices that
 * containsPoint accepts, then relies on sortAroundCentroid to turn that loose set into an outline.
 * The functions keep no state, and an optional or reference result is written only when there is
 * one.
 */
#include "engine/math/PolygonUtil.h"

#include <algorithm>
#include <cmath>

namespace ZEPH
{
namespace
{
// A not-a-number angle would break the sort's ordering (and with it the sort's bounds),
// so such points sort last.
float angleAround(const Vector2& p, const Vector2& centre)
{
    const float angle = std::atan2(p.y - centre.y, p.x - centre.x);
    // 4.0 is above pi, the largest angle atan2 returns.
    return std::isnan(angle) ? 4.0f : angle;
}
}

void PolygonUtil::sortByAngle(std::span<Vector2> points, const Vector2& centre)
{
    std::sort(points.begin(), points.end(), [&centre](const Vector2& a, const Vector2& b) {
        return angleAround(a, centre) < angleAround(b, centre);
    });
}

void PolygonUtil::sortAroundCentroid(std::span<Vector2> polygon)
{
    if (polygon.size() < 2)
        return;
    Vector2 sum;
    for (const Vector2& p : polygon)
        sum += p;
    // The size check above also keeps an empty list from dividing by zero here.
    sortByAngle(polygon, sum / static_cast<float>(polygon.size()));
}

bool PolygonUtil::containsPoint(const Vector2& p, std::span<const Vector2> polygon)
{
    if (polygon.empty())
        return false;
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const Vector2& vi = polygon[i];
        const Vector2& vj = polygon[j];
        // An edge counts above its lower end up to and including its upper end, so a vertex shared
        // by a rising pair of edges is counted once. Horizontal edges never count, which keeps the
        // division below from having a zero divisor.
        const bool counts = (vi.y < p.y && p.y <= vj.y) || (vj.y < p.y && p.y <= vi.y);
        if (!counts || (p.x < vi.x && p.x < vj.x))
            continue;
        const float crossingX = vi.x + (p.y - vi.y) / (vj.y - vi.y) * (vj.x - vi.x);
        if (p.x > crossingX)
            inside = !inside;
    }
    return inside;
}

bool PolygonUtil::pointInTriangle(const Vector2& p, const Vector2& a, const Vector2& b, const Vector2& c)
{
    // Only agreement between the three signs matters, so the corners may be given in either
    // winding.
    const bool s1 = (a - p).cross(b - p) > 0.0f;
    const bool s2 = (b - p).cross(c - p) > 0.0f;
    const bool s3 = (c - p).cross(a - p) > 0.0f;
    return s1 == s2 && s2 == s3;
}

bool PolygonUtil::segmentIntersection(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d,
                                      Vector2* out)
{
    const Vector2 dir = b - a;
    const float lengthSquared = dir.dot(dir);
    // Written as a negated comparison so that a not-a-number length is rejected along with a zero
    // one.
    if (!(lengthSquared > 0.0f))
        return false;
    // Dividing by the squared length makes along() run from 0 at a to 1 at b. For a (0, 0), b (4,
    // 0), c (1, -1), d (3, 1), along gives 0.25 and 0.75, across gives -0.25 and 0.25, so t is 0.5
    // and the crossing (2, 0).
    const Vector2 n = dir / lengthSquared;
    auto along = [&](const Vector2& q) { return (q - a).x * n.x + (q - a).y * n.y; };
    auto across = [&](const Vector2& q) { return (q - a).y * n.x - (q - a).x * n.y; };
    const float acrossC = across(c);
    const float acrossD = across(d);
    // Zero belongs to the non-negative side. Past this test the two values differ in sign class,
    // so acrossD - acrossC cannot be zero.
    if ((acrossC >= 0.0f && acrossD >= 0.0f) || (acrossC < 0.0f && acrossD < 0.0f))
        return false;
    const float t = along(d) + (along(c) - along(d)) * acrossD / (acrossD - acrossC);
    if (t < 0.0f || t > 1.0f)
        return false;
    if (out != nullptr)
        *out = a + dir * t;
    return true;
}

Vector2 PolygonUtil::closestPointOnSegment(const Vector2& point, const Segment& segment)
{
    const Vector2 n = segment.end - segment.start;
    const float lengthSquared = n.dot(n);
    // A segment this short is treated as a point, which avoids dividing by a vanishing length.
    if (lengthSquared < 1e-20f)
        return segment.start;
    const float t = (point - segment.start).dot(n) / lengthSquared;
    if (t <= 0.0f)
        return segment.start;
    if (t >= 1.0f)
        return segment.end;
    return segment.start + n * t;
}

Vector3 PolygonUtil::computeNormal(std::span<const Vector3> points)
{
    if (points.size() < 3)
        return Vector3::ZERO;
    return (points[0] - points[1]).cross(points[0] - points[2]);
}

float PolygonUtil::getAxisComponent(int axis, const Vector3& v)
{
    if (axis < 0 || axis > 2)
        return 0.0f;
    return v[axis];
}
}
