/*
 * Generates the vertices and 16-bit triangle indices of arrows, torque arcs, spheres, cylinders,
 * ropes and springs. The builders append through add and triangle, mostly by way of shared helpers
 * for discs, rings and caps. Round shapes repeat their first ring point as the last, so N points
 * make N - 1 segments and no index has to wrap round. The arrow and the torque arc number their
 * vertices from the current count and can follow other geometry; the sphere, cylinder, rope and
 * spring use fixed numbers and need an empty one. Edges between faces with different normals have
 * their vertices doubled.
 */
#include "engine/primitive/PrimitiveGeometry.h"

#include "engine/math/Quaternion.h"
#include "engine/primitive/CatenaryState.h"

#include <cmath>

namespace ZEPH
{
namespace
{
constexpr float kPrimitivePi = 3.14159265358979f;

// The rotation taking +Z onto the direction.
Quaternion turnFromZ(const Vector3& direction)
{
    return Vector3(0.0f, 0.0f, 1.0f).getRotationTo(direction);
}

// A disc of `points` ring points around a centre; the ring point k at angle k x step.
template <typename RingPoint>
void addDisc(PrimitiveGeometry& out, const Vector3& centre, const Vector3& normal, std::uint32_t points,
             bool centreFirst, RingPoint ringPoint)
{
    // The centre and the ring share one normal and belong to this disc alone, so the shading
    // breaks sharply at its rim.
    const std::uint16_t c = out.add(centre, normal);
    const auto first = static_cast<std::uint32_t>(c + 1);
    for (std::uint32_t k = 0; k < points; ++k)
        out.add(ringPoint(k), normal);
    for (std::uint32_t k = 0; k + 1 < points; ++k)
    {
        // Choose centreFirst when the ring runs counter-clockwise seen from the side the normal
        // points to. The arrow's rings run counter-clockwise about +Z while its discs face -Z, so
        // it passes false.
        if (centreFirst)
            out.triangle(c, first + k, first + k + 1);
        else
            out.triangle(first + k + 1, first + k, c);
    }
}

// Rings of `points` vertices each around a path, in order; consecutive rings joined by two
// triangles a segment. The rope and the spring wind them opposite ways.
void joinRings(PrimitiveGeometry& out, std::uint32_t firstVertex, std::uint32_t points, std::uint32_t rings,
               bool ringFirst)
{
    for (std::uint32_t ring = 0; ring + 1 < rings; ++ring)
        for (std::uint32_t k = 0; k + 1 < points; ++k)
        {
            // Vertex k of this ring; j + points is its neighbour in the next. In the rope, with 13
            // points and the tube starting at vertex 28, ring 1 and k = 2 give 43 and 56.
            const std::uint32_t j = firstVertex + ring * points + k;
            if (ringFirst)
            {
                out.triangle(j, j + 1, j + points);
                out.triangle(j + points, j + 1, j + points + 1);
            }
            else
            {
                out.triangle(j, j + points, j + 1);
                out.triangle(j + 1, j + points, j + points + 1);
            }
        }
}

// A tube ring: the profile turned from +Z onto the direction, around the centre.
void addTubeRing(PrimitiveGeometry& out, const std::vector<Vector3>& profile, const Vector3& centre,
                 const Vector3& direction, float v)
{
    const Quaternion turn = turnFromZ(direction);
    // Divides u so that it runs from 0 to 1 round the ring; the profile needs at least two points.
    // The doubled seam point carries both u = 0 and u = 1, so a texture does not run backwards
    // over the last segment.
    const float last = static_cast<float>(profile.size() - 1);
    for (std::size_t k = 0; k < profile.size(); ++k)
    {
        // The profile is centred on the origin, so the turned offset is also the outward normal
        // once normalised.
        const Vector3 offset = turn * profile[k];
        out.add(centre + offset, offset.normalisedCopy(), static_cast<float>(k) / last, v);
    }
}

// A cap: centre vertex already added; the ring turned onto the direction, all with one normal.
void addCapRing(PrimitiveGeometry& out, const std::vector<Vector3>& profile, const Vector3& centre,
                const Vector3& direction, const Vector3& normal, float v)
{
    // Lies on the same positions as the tube's end ring when given the same direction, but with
    // the cap's flat normal.
    const Quaternion turn = turnFromZ(direction);
    const float last = static_cast<float>(profile.size() - 1);
    for (std::size_t k = 0; k < profile.size(); ++k)
        out.add(centre + turn * profile[k], normal, static_cast<float>(k) / last, v);
}

void capTriangles(PrimitiveGeometry& out, std::uint32_t startRing, std::uint32_t endRing, std::uint32_t points)
{
    // Vertices 0 and 1 must be the start and end centres, so callers add these two before anything
    // else. The end cap takes its ring points in reverse because both rings run the same way round
    // the path while the caps face opposite ways.
    for (std::uint32_t k = 0; k + 1 < points; ++k)
        out.triangle(0, startRing + k, startRing + k + 1);
    for (std::uint32_t k = 0; k + 1 < points; ++k)
        out.triangle(1, endRing + k + 1, endRing + k);
}

std::vector<Vector3> circleProfile(std::uint32_t points, float step, float radius)
{
    std::vector<Vector3> profile;
    for (std::uint32_t k = 0; k < points; ++k)
    {
        // With 13 points and a step of 30 degrees the last angle is 360, the first point again.
        // The circle lies in the plane across +Z, the axis that turnFromZ turns.
        const float angle = static_cast<float>(k) * step;
        profile.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
    }
    return profile;
}
}

Vector3 PrimitiveGeometry::position(std::uint32_t vertex) const
{
    const float* at = &vertices[std::size_t(vertex) * floatsPerVertex()];
    return {at[0], at[1], at[2]};
}

Vector3 PrimitiveGeometry::normal(std::uint32_t vertex) const
{
    // The normal follows the three position floats, textured or not.
    const float* at = &vertices[std::size_t(vertex) * floatsPerVertex() + 3];
    return {at[0], at[1], at[2]};
}

std::uint16_t PrimitiveGeometry::add(const Vector3& p, const Vector3& n, float u, float v)
{
    // The count before the insert is the new vertex's index. It is cut to 16 bits, so a geometry
    // must stay within 65536 vertices or the numbers start again at 0.
    const auto number = static_cast<std::uint16_t>(vertexCount());
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    if (textured)
        vertices.insert(vertices.end(), {u, v});
    return number;
}

void PrimitiveGeometry::triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    indices.insert(indices.end(), {std::uint16_t(a), std::uint16_t(b), std::uint16_t(c)});
}

void buildArrow(PrimitiveGeometry& out)
{
    // 24 segments of 15 degrees.
    constexpr std::uint32_t points = 25;
    constexpr float step = kPrimitivePi / 12.0f;
    const auto ring = [](std::uint32_t k, float radius, float z) {
        const float angle = static_cast<float>(k) * step;
        return Vector3(radius * std::cos(angle), radius * std::sin(angle), z);
    };
    // Cone side: ring and tip vertex pairs.
    std::uint32_t first = out.vertexCount();
    for (std::uint32_t k = 0; k < points; ++k)
    {
        const float angle = static_cast<float>(k) * step;
        // The cone is 0.1 wide and 0.3 high, with a slant of 0.3162278: the normal's radial part
        // is 0.3 / 0.3162278 and its axial part 0.1 / 0.3162278. The tip is added once per ring
        // point so that each copy can carry the normal of its own side.
        const Vector3 normal(0.9486833f * std::cos(angle), 0.9486833f * std::sin(angle), 0.31622776f);
        out.add(ring(k, 0.1f, 1.2f), normal);
        out.add({0.0f, 0.0f, 1.5f}, normal);
    }
    // Ring points have even offsets and tips odd ones: k = 0 joins tip 1 with ring points 0 and 2.
    for (std::uint32_t k = 0; k + 1 < points; ++k)
        out.triangle(first + 2 * k + 1, first + 2 * k, first + 2 * k + 2);
    addDisc(out, {0.0f, 0.0f, 1.2f}, {0.0f, 0.0f, -1.0f}, points, false,
            [&](std::uint32_t k) { return ring(k, 0.1f, 1.2f); });
    // Shaft: bottom and top vertex pairs.
    first = out.vertexCount();
    for (std::uint32_t k = 0; k < points; ++k)
    {
        const float angle = static_cast<float>(k) * step;
        const Vector3 normal(std::cos(angle), std::sin(angle), 0.0f);
        out.add(ring(k, 0.02f, 0.0f), normal);
        out.add(ring(k, 0.02f, 1.2f), normal);
    }
    for (std::uint32_t k = 0; k + 1 < points; ++k)
    {
        const std::uint32_t bottom = first + 2 * k;
        out.triangle(bottom, bottom + 2, bottom + 1);
        out.triangle(bottom + 1, bottom + 2, bottom + 3);
    }
    // Only the foot is closed; the shaft's top ends on the wider disc under the cone.
    addDisc(out, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, points, false,
            [&](std::uint32_t k) { return ring(k, 0.02f, 0.0f); });
}

void appendTorqueArc(PrimitiveGeometry& out)
{
    constexpr std::uint32_t points = 13;
    constexpr float step = kPrimitivePi / 6.0f;
    const auto cosOf = [](std::uint32_t k) { return std::cos(static_cast<float>(k) * step); };
    const auto sinOf = [](std::uint32_t k) { return std::sin(static_cast<float>(k) * step); };
    // Closes the tube's start, at angle 0 on the +X axis.
    addDisc(out, {0.4f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, points, true,
            [&](std::uint32_t k) { return Vector3(0.4f + 0.02f * cosOf(k), 0.0f, 0.02f * sinOf(k)); });
    // The back of the head. Its radius of 0.1 also covers the tube's open end, which has a radius
    // of 0.02.
    addDisc(out, {0.0f, -0.4f, 0.0f}, {-1.0f, 0.0f, 0.0f}, points, true,
            [&](std::uint32_t k) { return Vector3(0.0f, -0.4f + 0.1f * sinOf(k), 0.1f * cosOf(k)); });
    // The tube: the profile, then 15 copies turned about +Z in steps of 18 degrees.
    const std::uint32_t tube = out.vertexCount();
    for (std::uint32_t k = 0; k < points; ++k)
        out.add({0.4f + 0.02f * cosOf(k), 0.0f, 0.02f * sinOf(k)}, {cosOf(k), 0.0f, sinOf(k)});
    // 15 x 18 = 270 degrees, which brings the tube from (0.4, 0, 0) to (0, -0.4, 0), where it
    // heads along +X.
    for (std::uint32_t i = 1; i <= 15; ++i)
    {
        const float t = static_cast<float>(i) * 0.31415927f;
        const float c = std::cos(t);
        const float s = std::sin(t);
        for (std::uint32_t k = 0; k < points; ++k)
        {
            // Each copy is turned from the first ring, not the one before, so rounding does not
            // build up. Position and normal are held by value because add may move the vertex
            // storage.
            const Vector3 p = out.position(tube + k);
            const Vector3 n = out.normal(tube + k);
            // A full turn about +Z has terms in y as well; the first ring and its normals have y =
            // 0, so these vanish.
            const std::uint32_t vertex = out.add({p.x * c, p.x * s, p.z}, {n.x * c, n.x * s, n.z});
            if (k + 1 < points)
            {
                // vertex + 1 is added only in the next pass, which is fine for an index; vertex -
                // points is the same profile point one copy back.
                out.triangle(vertex, vertex + 1, vertex - points);
                out.triangle(vertex - points, vertex + 1, vertex - points + 1);
            }
        }
    }
    // The head cone at the arc's end, pointing along +X.
    const std::uint32_t head = out.vertexCount();
    for (std::uint32_t k = 0; k < points; ++k)
    {
        // The same slope as the arrow's cone, 0.1 wide and 0.3 high, here about the X axis.
        const Vector3 normal(0.31622776f, 0.9486833f * sinOf(k), 0.9486833f * cosOf(k));
        out.add({0.0f, -0.4f + 0.1f * sinOf(k), 0.1f * cosOf(k)}, normal);
        out.add({0.3f, -0.4f, 0.0f}, normal);
    }
    for (std::uint32_t k = 0; k + 1 < points; ++k)
        out.triangle(head + 2 * k + 2, head + 2 * k, head + 2 * k + 1);
}

void buildSphere(PrimitiveGeometry& out)
{
    constexpr std::uint32_t points = 25;
    // Vertex 0 is the +Z pole, 1 to 375 are the 15 rings of 25, and 376 is the -Z pole.
    out.add({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
    for (std::uint32_t k = 1; k <= 15; ++k)
    {
        // Steps of 11.25 degrees from the pole; k = 0 and 16 would be the poles themselves, which
        // are single vertices.
        const float polar = static_cast<float>(k) * kPrimitivePi / 16.0f;
        for (std::uint32_t j = 0; j < points; ++j)
        {
            const float azimuth = static_cast<float>(j) * 2.0f * kPrimitivePi / 24.0f;
            const Vector3 p(std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar), std::cos(polar));
            // On a unit sphere about the origin the position is also the normal.
            out.add(p, p);
        }
    }
    out.add({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f});
    // Ring 1 starts at vertex 1 and ring 15 at 351, the number used for the lower fan.
    const auto ringVertex = [](std::uint32_t k, std::uint32_t j) { return 25 * k - 24 + j; };
    for (std::uint32_t j = 0; j < 24; ++j)
    {
        out.triangle(0, j + 1, j + 2);
        out.triangle(376, 351 + j + 1, 351 + j);
    }
    for (std::uint32_t k = 1; k <= 14; ++k)
        for (std::uint32_t j = 0; j < 24; ++j)
        {
            out.triangle(ringVertex(k, j), ringVertex(k + 1, j), ringVertex(k + 1, j + 1));
            out.triangle(ringVertex(k, j), ringVertex(k + 1, j + 1), ringVertex(k, j + 1));
        }
}

void buildCylinder(PrimitiveGeometry& out, float radius, float length)
{
    out.add({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.0f, 0.0f);
    out.add({0.0f, 0.0f, length}, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f);
    float angle = 0.0f;
    // Each angle adds four vertices: bottom side, bottom cap, top side, top cap. Side and cap need
    // separate ones for their different normals. The 13th set closes the circle at 360 degrees
    // with u = 1.
    for (std::uint32_t i = 0; i <= 12; ++i)
    {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float u = static_cast<float>(i) * 0.083333336f;
        out.add({radius * c, radius * s, 0.0f}, {c, s, 0.0f}, u, 0.0f);
        out.add({radius * c, radius * s, 0.0f}, {0.0f, 0.0f, -1.0f}, u, 0.0f);
        out.add({radius * c, radius * s, length}, {c, s, 0.0f}, u, 1.0f);
        out.add({radius * c, radius * s, length}, {0.0f, 0.0f, 1.0f}, u, 1.0f);
        angle += 0.5235988f;
    }
    for (std::uint32_t i = 0; i < 12; ++i)
    {
        // Skips the two cap centres: segment 1 has a = 6 and next = 10, so its bottom cap triangle
        // is 0, 7, 11.
        const std::uint32_t a = 2 + 4 * i;
        const std::uint32_t next = a + 4;
        out.triangle(a, a + 2, next);
        out.triangle(next, a + 2, next + 2);
        out.triangle(0, a + 1, next + 1);
        out.triangle(1, next + 3, a + 3);
    }
}

void buildRope(PrimitiveGeometry& out, CatenaryState& catenary, float thickness, float length, const Vector3& span)
{
    // 50 steps of 0.02 take the parameter from 0 to 1, both ends included.
    constexpr std::uint32_t samples = 51;
    constexpr std::uint32_t points = 13;
    // Comes first, since point and tangent read what it stores; the state is shared, so no other
    // solve may come before the last tangent below.
    catenary.solve(span, length);
    std::vector<Vector3> centres;
    for (std::uint32_t j = 0; j < samples; ++j)
        centres.push_back(catenary.point(static_cast<float>(j) * 0.02f));
    const std::vector<Vector3> profile = circleProfile(points, kPrimitivePi / 6.0f, thickness);
    const Vector3 t0 = catenary.tangent(0.0f).normalisedCopy();
    const Vector3 t1 = catenary.tangent(1.0f).normalisedCopy();
    // The two centres must be vertices 0 and 1 for capTriangles; each normal points out of the
    // rope, against the path at the start and along it at the end.
    out.add(centres.front(), -t0, 0.0f, 0.0f);
    out.add(centres.back(), t1, 1.0f, 1.0f);
    const std::uint32_t startRing = out.vertexCount();
    addCapRing(out, profile, centres.front(), t0, -t0, 0.0f);
    const std::uint32_t endRing = out.vertexCount();
    addCapRing(out, profile, centres.back(), t1, t1, 1.0f);
    capTriangles(out, startRing, endRing, points);
    const std::uint32_t tube = out.vertexCount();
    for (std::uint32_t i = 0; i < samples; ++i)
    {
        const float f = static_cast<float>(i) * 0.02f;
        addTubeRing(out, profile, centres[i], catenary.tangent(f), f);
    }
    joinRings(out, tube, points, samples, false);
}

std::int32_t springSegments(float turns)
{
    // One segment for every 10 degrees: 2.5 turns give 90.
    const float segments = std::round(turns * 36.0f);
    // Beyond any count a 16-bit index list can hold; keeps the conversion defined.
    return segments > 1e6f ? 1000000 : segments < -1e6f ? -1000000 : static_cast<std::int32_t>(segments);
}

bool buildSpring(PrimitiveGeometry& out, float coilRadius, float wireRadius, float turns, float length)
{
    const std::int32_t n = springSegments(turns);
    // 2 centres, two cap rings of 17 and n + 1 tube rings of 17 make 17n + 53 vertices, so n can
    // be at most 3851. A refusal comes before the first add and leaves the geometry untouched.
    if (n < 1 || 17 * n + 53 > 65535)
        return false;
    constexpr std::uint32_t points = 17;
    const std::vector<Vector3> profile = circleProfile(points, 0.3926991f, wireRadius);
    std::vector<Vector3> helix;
    for (std::int32_t i = 0; i <= n; ++i)
    {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        // Uses the exact turns, not the rounded count, so the wire ends at the right angle and the
        // rounding is spread over all segments.
        const float angle = f * turns * 2.0f * kPrimitivePi;
        helix.emplace_back(coilRadius * std::cos(angle), coilRadius * std::sin(angle), f * length);
    }
    const std::size_t last = helix.size() - 1;
    // Both point outwards, away from the wire. With n at least 1 there are two helix points to
    // subtract.
    const Vector3 e0 = (helix[0] - helix[1]).normalisedCopy();
    const Vector3 e1 = (helix[last] - helix[last - 1]).normalisedCopy();
    out.add(helix[0], e0, 0.0f, 0.0f);
    out.add(helix[last], e1, 1.0f, 1.0f);
    const std::uint32_t startRing = out.vertexCount();
    // The ring is turned onto -e0, the way the wire runs, to match the first tube ring; only the
    // normal faces outwards.
    addCapRing(out, profile, helix[0], -e0, e0, 0.0f);
    const std::uint32_t endRing = out.vertexCount();
    addCapRing(out, profile, helix[last], e1, e1, 1.0f);
    capTriangles(out, startRing, endRing, points);
    const std::uint32_t tube = out.vertexCount();
    for (std::size_t l = 0; l <= last; ++l)
    {
        // Each ring faces the next helix point; the last has none and takes the direction of the
        // segment before it, which is also that of the end cap.
        const Vector3 direction = l < last ? helix[l + 1] - helix[l] : helix[last] - helix[last - 1];
        addTubeRing(out, profile, helix[l], direction, static_cast<float>(l) / static_cast<float>(n));
    }
    joinRings(out, tube, points, static_cast<std::uint32_t>(helix.size()), true);
    return true;
}
}
