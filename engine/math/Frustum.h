#pragma once

#include "engine/math/Plane.h"
#include "engine/math/Vector3.h"

#include <array>
#include <utility>

namespace ZEPH
{
class Box;
struct Matrix4;

// A camera's view volume. The planes are normalised with their normals pointing inwards:
// a point is inside a plane when getDistance(p) >= 0.
// Corners 0..3 lie on the near face, 4..7 the matching ones on the far face; on each face,
// seen with the camera's right and up: 0 left-up, 1 right-down, 2 left-down, 3 right-up.
class Frustum
{
public:
    enum PlaneIndex
    {
        PLANE_NEAR = 0,
        PLANE_FAR,
        PLANE_LEFT,
        PLANE_RIGHT,
        PLANE_TOP,
        PLANE_BOTTOM,
    };

    enum BoxClass
    {
        BOX_INSIDE = 1,
        BOX_OUTSIDE = 3,
        BOX_INTERSECTS = 4,
    };

    Vector3 corners[8];
    Plane planes[6];

    // Planes and corners of a view-projection matrix (row vectors) whose clip space keeps
    // -w <= x, y, z <= w, as the renderer's adapted projection does. A singular matrix
    // keeps the previous corners.
    void setFromViewProjection(const Matrix4& viewProjection);

    // Plane-by-plane test of the box's nearest and farthest corners; the valid flag is not read.
    BoxClass classifyBox(const Box& box) const;
    // False only when the box lies wholly outside one plane; the valid flag is not read.
    bool intersectsBox(const Box& box) const;
    // The same test over six planes kept elsewhere (a camera's), without a frustum made of them.
    static bool planesMeetBox(const std::array<Plane, 6>& sixPlanes, const Box& box);
    // The zoom cells' side test; an inverted or empty box answers true.
    bool testBoxSides(const Box& box) const;
    // Separating-axis test: no false positives near the frustum's edges.
    bool intersectsBoxExact(const Box& box) const;

    std::array<Vector3, 8> getCorners() const;
    // (min, max) of dot(axis, corner) over the corners.
    std::pair<float, float> projectOnAxis(const Vector3& axis) const;
    // Near, left, right, top, bottom (far is parallel to near).
    std::array<Vector3, 5> getFaceNormals() const;
    // The four side edges, the upper near edge and the near normal crossed with it.
    std::array<Vector3, 6> getEdgeDirections() const;
};
}
