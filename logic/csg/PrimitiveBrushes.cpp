// The brushes of the primitive kinds: the unit box, cube sphere, cylinders and cone, each
// triangle wound so that (b - a) x (c - a) points into the solid. In the client world the same
// corners, with render normals and tangent frames, become the kind's batch mesh.
#include "engine/partbatch/PartBatchRenderer.h"
#include "logic/csg/Part.h"

#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
using V2 = ZEPH::Vector2;
using V3 = ZEPH::Vector3;

constexpr float kTwoPi = 6.2831855f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kDegreesToRadians = 0.017453292f;
// Box and sphere faces sit in a grid of three columns and two rows of the atlas.
constexpr V2 kAtlasOffsets[6] = {{0.025f, 0.02f}, {0.35f, 0.02f},  {0.675f, 0.02f},
                                 {0.025f, 0.51f}, {0.35f, 0.51f}, {0.675f, 0.51f}};

// Squeezes a face's unit square into its own atlas cell, 0.3 wide and 0.47 high. For face 4, the
// corner (1, 1) becomes (0.3 + 0.35, 0.47 + 0.51) = (0.65, 0.98). The face indexes kAtlasOffsets
// directly, so it must lie in 0 to 5.
V2 gridAtlas(const V2& uv, int face)
{
    return V2(uv.x * 0.3f + kAtlasOffsets[face].x, uv.y * 0.47f + kAtlasOffsets[face].y);
}

V3 normalised(V3 v)
{
    v.normalise();
    return v;
}

// A triangle list without shared corners. The corner lists run in parallel and grow together
// through corner(), while colours holds one entry per triangle.
struct PrimitiveMesh
{
    std::vector<V3> positions;
    std::vector<V2> uvs;
    std::vector<V2> atlasUvs;
    std::vector<std::int32_t> colours;
    std::vector<V3> normals;
    std::vector<V3> tangents;
    std::vector<V3> binormals;
    // Must be set before the first corner is added, since corner() copies it as each triangle is
    // completed.
    std::int32_t colour = -1;

    void corner(const V3& position, const V2& uv, const V2& atlas, const V3& normal, const V3& tangent,
                const V3& binormal)
    {
        positions.push_back(position);
        uvs.push_back(uv);
        atlasUvs.push_back(atlas);
        normals.push_back(normal);
        tangents.push_back(tangent);
        binormals.push_back(binormal);
        // Only the third corner of a triangle adds a colour: the box's 36 corners give 12 colours.
        if (positions.size() % 3 == 0)
            colours.push_back(colour);
    }
};

std::vector<float> flatten(const std::vector<V3>& values)
{
    std::vector<float> out;
    out.reserve(values.size() * 3);
    for (const V3& v : values)
        out.insert(out.end(), {v.x, v.y, v.z});
    return out;
}

std::vector<float> flatten(const std::vector<V2>& values)
{
    std::vector<float> out;
    out.reserve(values.size() * 2);
    for (const V2& v : values)
        out.insert(out.end(), {v.x, v.y});
    return out;
}

// The kind's batch mesh, made only by the first brush of the kind. A mesh whose corners 16-bit
// indices cannot address (a sphere divided more than 21 times) gets no batch mesh.
void handOverBatchMesh(std::int32_t meshId, const PrimitiveMesh& mesh)
{
    ZEPH::PartBatchRenderer* batch = ZEPH::PartBatchRenderer::Instance();
    const std::size_t count = mesh.positions.size();
    // 65536 corners still fit, the last having index 65535. A sphere has 144 * d * d corners for a
    // division of d: 63504 for 21, but 69696 for 22.
    if (batch == nullptr || count > std::size_t(std::numeric_limits<std::uint16_t>::max()) + 1)
        return;
    std::vector<std::uint16_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = static_cast<std::uint16_t>(i);
    batch->prepareShapeMesh(meshId, mesh.positions, mesh.normals, flatten(mesh.tangents), flatten(mesh.binormals),
                            indices, flatten(mesh.atlasUvs));
    // The shape mesh took the index list over: the instanced mesh is drawn unindexed, which gives
    // the same triangles since the indices run 0, 1, 2, ...
    batch->createMeshGeometry(meshId, mesh.positions, mesh.normals, flatten(mesh.uvs), indices);
}

std::shared_ptr<CSGBrush> finishBrush(std::int32_t shape, const PrimitiveMesh& mesh)
{
    // Mesh ids count from 0 and shapes from 1, hence the subtraction. Outside the client world
    // only the brush is built, and the normals, tangents and binormals go unused.
    if (CSGShape::inClientWorld())
        handOverBatchMesh(shape - 1, mesh);
    std::shared_ptr<CSGBrush> brush = CSGBrush::create();
    // The atlas coordinates take the argument in which importBrushFromTable passes "lightmapUVs";
    // the two empty lists stand where it passes "uv2s" and "uv3s".
    brush->build(mesh.positions, mesh.uvs, mesh.colours, {}, mesh.atlasUvs, {});
    brush->defaultUvMode = shape;
    return brush;
}

// The part's own colour is read in the client world only; elsewhere every triangle carries -1.
std::int32_t triangleColour(const Part& part)
{
    if (!CSGShape::inClientWorld())
        return -1;
    return static_cast<std::int32_t>(part.getColor().getAsRGBA());
}

// The cube sphere's turn from one face to the next, in single precision.
V3 turnAboutX(const V3& p, float degrees)
{
    const float c = std::cos(degrees * kDegreesToRadians), s = std::sin(degrees * kDegreesToRadians);
    return V3(p.x, p.y * c + p.z * s, -p.y * s + p.z * c);
}

V3 turnAboutY(const V3& p, float degrees)
{
    const float c = std::cos(degrees * kDegreesToRadians), s = std::sin(degrees * kDegreesToRadians);
    return V3(p.x * c + p.z * s, p.y, -p.x * s + p.z * c);
}

// The turns are cumulative: each expects the result of the step before, not the first face. The
// face centre (0, 1, 0) goes to -Z, -X, +X, +Z and finally -Y, so skipping or reordering a step
// would leave a side of the sphere open and cover another twice.
V3 turnToNextFace(const V3& p, int step)
{
    switch (step)
    {
    case 1: return turnAboutX(p, 90.0f);
    case 2: return turnAboutY(p, 90.0f);
    case 3: return turnAboutY(p, 180.0f);
    case 4: return turnAboutY(p, -90.0f);
    default: return turnAboutX(p, -90.0f);
    }
}
}

std::shared_ptr<CSGBrush> Part::buildBoxBrush()
{
    // Per face: six corners in half extents, normal, tangent, binormal.
    struct Face
    {
        V3 corners[6];
        V3 normal, tangent, binormal;
    };
    // The row number also picks the atlas cell. In the first row b - a = (0, 0, 2) and c - a = (0,
    // 2, 2), whose cross product (-4, 0, 0) points against the normal (1, 0, 0), as the winding
    // rule asks.
    static const Face kFaces[6] = {
        {{{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}},
         {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}},
         {0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
        {{{1, 1, -1}, {1, 1, 1}, {-1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{{1, -1, 1}, {1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}},
         {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
    };
    // Matches the corner order of the face rows: corners 2 and 3 are the same point, as are 0 and
    // 5, so their coordinates repeat too.
    static const V2 kFaceUvs[6] = {{1, 1}, {0, 1}, {0, 0}, {0, 0}, {1, 0}, {1, 1}};
    PrimitiveMesh mesh;
    mesh.colour = triangleColour(*this);
    for (int f = 0; f < 6; ++f)
    {
        for (int k = 0; k < 6; ++k)
            mesh.corner(kFaces[f].corners[k] * 0.5f, kFaceUvs[k], gridAtlas(kFaceUvs[k], f), kFaces[f].normal,
                        kFaces[f].tangent, kFaces[f].binormal);
    }
    return finishBrush(m_nShape, mesh);
}

std::shared_ptr<CSGBrush> Part::buildSphereBrush()
{
    // The raised value is stored in the part itself. The code below divides by it and sizes a list
    // from it, so it must be at least 1.
    if (m_nSphereDivision < 1)
        m_nSphereDivision = 1;
    const int d = m_nSphereDivision;
    std::vector<float> tangents(static_cast<std::size_t>(2 * d + 1));
    // Grid lines lie at equal angles from -45 to 45 degrees rather than at equal distances, which
    // evens out the quads once they are pushed onto the sphere. For d = 2 the values are about -1,
    // -0.414, 0, 0.414 and 1, and k + d shifts k to an index from 0.
    for (int k = -d; k <= d; ++k)
        tangents[static_cast<std::size_t>(k + d)] = std::tan(static_cast<float>(k) * kQuarterPi / static_cast<float>(d));
    auto T = [&](int k) { return tangents[static_cast<std::size_t>(k + d)]; };
    // Runs backwards, from 1 at k = -d to 0 at k = d.
    auto s = [&](int k) { return 0.5f - 0.5f * static_cast<float>(k) / static_cast<float>(d); };

    PrimitiveMesh mesh;
    mesh.colour = triangleColour(*this);
    const V3 tangent(1, 0, 0), binormal(0, 1, 0);
    // The sphere is centred on the origin, so the direction of a corner is also its render normal.
    auto emit = [&](const V3& p, const V2& uv, int face) {
        mesh.corner(p, uv, gridAtlas(uv, face), normalised(p), tangent, binormal);
    };
    for (int i = -d; i < d; ++i)
    {
        for (int m = -d; m < d; ++m)
        {
            // One quad of the face on the plane y = 1. Scaling each corner to length m_fRadius
            // moves it from the cube onto the sphere.
            V3 c[4] = {V3(T(i), 1, T(m + 1)), V3(T(i), 1, T(m)), V3(T(i + 1), 1, T(m)), V3(T(i + 1), 1, T(m + 1))};
            for (V3& corner : c)
                corner = normalised(corner) * m_fRadius;
            const V2 uv[4] = {V2(s(i), s(m + 1)), V2(s(i), s(m)), V2(s(i + 1), s(m)), V2(s(i + 1), s(m + 1))};
            // The diagonal turns with the quadrant, symmetric about the face centre.
            static const int kSameSign[6] = {3, 0, 1, 1, 2, 3};
            static const int kOppositeSign[6] = {0, 1, 2, 2, 3, 0};
            // Both orders go round the quad the same way, so the winding holds; they differ in the
            // shared diagonal, 3-1 or 0-2.
            const int* order = i * m >= 0 ? kSameSign : kOppositeSign;
            for (int face = 0; face < 6; ++face)
            {
                if (face > 0)
                {
                    // The corners are turned in place, so the faces have to be visited in
                    // ascending order. The uv stays the same and only the atlas cell changes.
                    for (V3& corner : c)
                        corner = turnToNextFace(corner, face);
                }
                for (int k = 0; k < 6; ++k)
                    emit(c[order[k]], uv[order[k]], face);
            }
        }
    }
    return finishBrush(m_nShape, mesh);
}

// Builds rings of corners from l = 0 at the bottom to l = stacks at the top, joins them with side
// triangles and closes the ends. With 24 sides and 5 stacks a cylinder has 24 * (2 * 5 + 2) = 288
// triangles and a cone, which has no top cap, 240.
std::shared_ptr<CSGBrush> Part::buildCylinderBrush(bool cone)
{
    if (m_nSideStack < 1)
        m_nSideStack = 1;
    const int n = m_nSides;
    const int stacks = m_nSideStack;
    const auto kind = static_cast<Shapes>(m_nShape);
    V3 axis(0, 1, 0);
    if (kind == Shapes::CylinderX)
        axis = V3(1, 0, 0);
    else if (kind == Shapes::CylinderZ)
        axis = V3(0, 0, 1);
    // In all three kinds a growing t turns the same way about the axis: the point at 0 crossed
    // with the point at 90 degrees gives the negative axis. One triangle order therefore winds
    // every kind correctly.
    auto circle = [kind](float t) {
        if (kind == Shapes::CylinderX)
            return V3(0, std::sin(t), std::cos(t));
        if (kind == Shapes::CylinderZ)
            return V3(std::sin(t), std::cos(t), 0);
        return V3(std::cos(t), 0, std::sin(t));
    };
    const float halfHeight = m_fHeight * 0.5f;
    // r and h are in unit space, h running from -1 to 1. Scaling goes by component and not by
    // axis: x and z by the radius, y by half the height, so a CylinderX reaches from -m_fRadius to
    // m_fRadius along its length.
    auto point = [&](float t, float r, float h) {
        const V3 p = circle(t) * r + axis * h;
        return V3(p.x * m_fRadius, p.y * halfHeight, p.z * m_fRadius);
    };
    auto angle = [n](int j) { return kTwoPi * static_cast<float>(j) / static_cast<float>(n); };
    // Falls from 4.5 to 0.5 round the side, four repeats of the texture. The last side uses j + 1
    // = n and not 0, so its coordinate ends at 0.5 instead of jumping back to 4.5.
    auto sideU = [n](int j) { return 4.0f * (1.0f - static_cast<float>(j) / static_cast<float>(n)) + 0.5f; };
    auto ringV = [stacks](int l) { return 1.0f - static_cast<float>(l) / static_cast<float>(stacks); };
    auto radiusAt = [cone, stacks](int l) {
        return cone ? 1.0f - static_cast<float>(l) / static_cast<float>(stacks) : 1.0f;
    };
    auto rimUv = [](float t) { return V2((std::sin(t) + 1.0f) * 0.5f, (std::cos(t) + 1.0f) * 0.5f); };

    PrimitiveMesh mesh;
    mesh.colour = triangleColour(*this);
    const V3 tangent(1, 0, 0), sideBinormal(0, 1, 0), capBinormal(0, 0, 1);
    const V3 apex(0, halfHeight, 0);
    // The render normal of a side corner; the apex takes its triangle's outward normal.
    auto sideNormal = [&](const V3& p, const V3 (&triangle)[3]) {
        const V3 radial = p - axis * p.dot(axis);
        if (!cone)
            return normalised(radial);
        // An exact test is enough: radiusAt(stacks) is 1 - 1, which puts the top corners of a cone
        // exactly on the axis, where no radial direction exists.
        if (radial.squaredLength() == 0.0f)
            return normalised((triangle[2] - triangle[0]).cross(triangle[1] - triangle[0]));
        // Perpendicular to both the ring and the slope. For p = (0.5, -0.5, 0) and the apex (0,
        // 0.5, 0) the product is (0.5, 0.25, 0), outwards and up. The fixed (0, 1, 0) and the apex
        // on y suit a cone along y only.
        return normalised(V3(0, 1, 0).cross(radial).cross(apex - p));
    };
    struct SideCorner
    {
        int j;
        int l;
    };
    auto sideTriangle = [&](const SideCorner (&corners)[3]) {
        V3 triangle[3];
        for (int k = 0; k < 3; ++k)
            triangle[k] = point(angle(corners[k].j), radiusAt(corners[k].l), 2.0f * corners[k].l / stacks - 1.0f);
        for (int k = 0; k < 3; ++k)
        {
            const V2 uv(sideU(corners[k].j), ringV(corners[k].l));
            mesh.corner(triangle[k], uv, V2(uv.x * 0.96f + 0.02f, uv.y * 0.47f + 0.02f),
                        sideNormal(triangle[k], triangle), tangent, sideBinormal);
        }
    };
    // The caller's order of t0 and t1 sets the winding. A cylinder's caps share the lower atlas
    // half, the bottom at u 0.02 to 0.49 and the top at 0.51 to 0.98; a cone's single cap spans
    // 0.02 to 0.98.
    auto capTriangle = [&](float t0, float t1, float h, bool top) {
        const V3 normal = top ? axis : axis * -1.0f;
        const float uScale = top || !cone ? 0.47f : 0.96f;
        const float uOffset = top ? 0.51f : 0.02f;
        const V3 positions[3] = {point(t0, 1, h), point(t1, 1, h), point(0, 0, h)};
        const V2 uvs[3] = {rimUv(t0), rimUv(t1), V2(0.5f, 0.5f)};
        for (int k = 0; k < 3; ++k)
            mesh.corner(positions[k], uvs[k], V2(uvs[k].x * uScale + uOffset, uvs[k].y * 0.47f + 0.51f), normal,
                        tangent, capBinormal);
    };
    for (int j = 0; j < n; ++j)
    {
        for (int l = 0; l < stacks; ++l)
        {
            sideTriangle({{j, l}, {j + 1, l}, {j + 1, l + 1}});
            // In a cone's last stack this triangle would have two corners at the apex and no area.
            if (!cone || l != stacks - 1)
                sideTriangle({{j + 1, l + 1}, {j, l + 1}, {j, l}});
            // The angles are swapped against the top cap, because the bottom is seen from the
            // other side and must still wind into the solid.
            if (l == 0)
                capTriangle(angle(j + 1), angle(j), -1.0f, false);
            if (!cone && l == stacks - 1)
                capTriangle(angle(j), angle(j + 1), 1.0f, true);
        }
    }
    return finishBrush(m_nShape, mesh);
}
}
