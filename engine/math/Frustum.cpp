/*
 * Derives a view volume's planes and corners from a view-projection matrix and tests boxes against
 * them. setFromViewProjection has to fill both sets first: classifyBox, intersectsBox and
 * testBoxSides read the planes, while intersectsBoxExact also projects the corners. The plane
 * tests are cheap but can accept a box that is just outside near an edge; the exact test settles
 * those cases by looking for a separating axis.
 */
#include "engine/math/Frustum.h"

#include "engine/math/Box.h"
#include "engine/math/Matrix4.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
// Clip-space corners in the frustum's corner order.
constexpr float CORNER_X[4] = {-1.0f, 1.0f, -1.0f, 1.0f};
constexpr float CORNER_Y[4] = {1.0f, -1.0f, -1.0f, 1.0f};

bool intervalsOverlap(std::pair<float, float> a, std::pair<float, float> b)
{
    // Intervals that only touch count as overlapping.
    return std::min(a.second, b.second) >= std::max(a.first, b.first);
}

// The box's interval on the axis: its centre's projection, plus and minus the reach of its half
// size. Half sizes (1, 2, 3) on the axis (0, 1, 0) reach 2 to either side. The axis need not have
// unit length, as long as the frustum is projected on the same one.
std::pair<float, float> projectBox(const Vector3& centre, const Vector3& half, const Vector3& axis)
{
    const float c = centre.dot(axis);
    const float r = std::fabs(half.x * axis.x) + std::fabs(half.y * axis.y) + std::fabs(half.z * axis.z);
    return {c - r, c + r};
}
}

void Frustum::setFromViewProjection(const Matrix4& m)
{
    auto column = [&m](int k) { return Vector4(m.m[k], m.m[k + 4], m.m[k + 8], m.m[k + 12]); };
    const Vector4 c0 = column(0), c1 = column(1), c2 = column(2), c3 = column(3);
    // With row vectors, clip coordinate k of a point is its dot product with column k. So z >= -w
    // yields the plane c2 + c3, and z <= w yields c3 - c2. The order must match PlaneIndex, since
    // getFaceNormals picks planes by those names.
    const Vector4 sums[6] = {c2 + c3, c3 - c2, c0 + c3, c3 - c0, c3 - c1, c1 + c3};
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = Plane(sums[i].xyz(), -sums[i].w);
        planes[i].normalise();
    }

    Matrix4 inverse = m;
    // The planes have already been replaced at this point; a singular matrix leaves just the
    // corners as they were.
    if (!inverse.inverse())
        return;
    for (int i = 0; i < 4; ++i)
    {
        // Near and far corners with the same x and y are stored four apart, which
        // getEdgeDirections relies on to form the side edges.
        corners[i] = inverse.transformPoint(Vector3(CORNER_X[i], CORNER_Y[i], -1.0f));
        corners[i + 4] = inverse.transformPoint(Vector3(CORNER_X[i], CORNER_Y[i], 1.0f));
    }
}

Frustum::BoxClass Frustum::classifyBox(const Box& box) const
{
    bool straddles = false;
    for (const Plane& plane : planes)
    {
        Vector3 farthest, least;
        for (int k = 0; k < 3; ++k)
        {
            const bool positive = plane.normal[k] > 0.0f;
            // Picks, axis by axis, the box corner farthest along the inward normal and the one
            // least far. For a normal of (-1, 0, 0) the farthest has the minimum x. If even the
            // farthest is behind the plane, the whole box is; if only the least is, the box
            // straddles it.
            farthest[k] = positive ? box.vMax[k] : box.vMin[k];
            least[k] = positive ? box.vMin[k] : box.vMax[k];
        }
        if (plane.getDistance(farthest) < 0.0f)
            return BOX_OUTSIDE;
        if (plane.getDistance(least) < 0.0f)
            straddles = true;
    }
    return straddles ? BOX_INTERSECTS : BOX_INSIDE;
}

namespace
{
bool meetsEveryPlane(const Plane* first, const Plane* last, const Box& box)
{
    for (const Plane* plane = first; plane != last; ++plane)
    {
        const Vector3 farthest(plane->normal.x > 0.0f ? box.vMax.x : box.vMin.x,
                               plane->normal.y > 0.0f ? box.vMax.y : box.vMin.y,
                               plane->normal.z > 0.0f ? box.vMax.z : box.vMin.z);
        if (plane->getDistance(farthest) < 0.0f)
            return false;
    }
    return true;
}
}

bool Frustum::intersectsBox(const Box& box) const { return meetsEveryPlane(std::begin(planes), std::end(planes), box); }

bool Frustum::planesMeetBox(const std::array<Plane, 6>& sixPlanes, const Box& box)
{
    return meetsEveryPlane(sixPlanes.data(), sixPlanes.data() + sixPlanes.size(), box);
}

bool Frustum::testBoxSides(const Box& box) const
{
    const Vector3 extent = box.vMax - box.vMin;
    // Written as a negated test so that extents that are not numbers also answer true, like
    // inverted ones.
    if (!(extent.x >= 0.0f && extent.y >= 0.0f && extent.z >= 0.0f))
        return true;
    const Vector3 centre = box.getCenter();
    const Vector3 half = box.getHalfSize();
    for (const Plane& plane : planes)
        if (plane.getSide(centre, half) == Plane::NEGATIVE_SIDE)
            return false;
    return true;
}

bool Frustum::intersectsBoxExact(const Box& box) const
{
    const Vector3 centre = box.getCenter();
    const Vector3 half = box.getHalfSize();
    auto overlapsOn = [&](const Vector3& axis) {
        return intervalsOverlap(projectOnAxis(axis), projectBox(centre, half, axis));
    };

    for (const Vector3& normal : getFaceNormals())
        if (!overlapsOn(normal))
            return false;
    const Vector3 boxAxes[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
    for (const Vector3& axis : boxAxes)
        if (!overlapsOn(axis))
            return false;
    // Up to 26 axes are tried: 5 face normals, 3 box axes and these 18 cross products. An edge
    // parallel to a box axis gives a zero vector, on which both intervals are (0, 0) and overlap,
    // so it never rejects the box.
    for (const Vector3& edge : getEdgeDirections())
        for (const Vector3& axis : boxAxes)
            if (!overlapsOn(edge.cross(axis)))
                return false;
    return true;
}

std::array<Vector3, 8> Frustum::getCorners() const
{
    std::array<Vector3, 8> result;
    std::copy(std::begin(corners), std::end(corners), result.begin());
    return result;
}

std::pair<float, float> Frustum::projectOnAxis(const Vector3& axis) const
{
    // Starts inverted so that the first corner replaces both ends.
    float low = std::numeric_limits<float>::max();
    float high = -std::numeric_limits<float>::max();
    for (const Vector3& corner : corners)
    {
        const float p = axis.dot(corner);
        low = std::min(low, p);
        high = std::max(high, p);
    }
    return {low, high};
}

std::array<Vector3, 5> Frustum::getFaceNormals() const
{
    return {planes[PLANE_NEAR].normal, planes[PLANE_LEFT].normal, planes[PLANE_RIGHT].normal,
            planes[PLANE_TOP].normal, planes[PLANE_BOTTOM].normal};
}

std::array<Vector3, 6> Frustum::getEdgeDirections() const
{
    // Runs from the left-up to the right-up near corner; crossed with the near normal it gives the
    // near face's other edge direction.
    const Vector3 upperNear = corners[3] - corners[0];
    return {(corners[4] - corners[0]).normalisedCopy(), (corners[7] - corners[3]).normalisedCopy(),
            (corners[6] - corners[2]).normalisedCopy(), (corners[5] - corners[1]).normalisedCopy(),
            upperNear.normalisedCopy(), planes[PLANE_NEAR].normal.cross(upperNear).normalisedCopy()};
}
}
