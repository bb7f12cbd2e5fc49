/*
 * Turns a shape's brush into per-material vertex arrays plus one combined surface. In a client
 * world each face is first assigned to one of six box sides and gets texture coordinates measured
 * from that side's frame; smooth normals are then computed over all faces together. Elsewhere just
 * the positions are filled. The side pass writes into the brush itself, so it has to run before
 * the faces are copied into surfaces. A table shared by all shapes maps texture paths to indices.
 */
#include "engine/log/Log.h"
#include "logic/csg/CSGShape.h"
#include "logic/world/World.h"

#include <cmath>

namespace QUADRON
{
namespace
{
// A corner nearer to its face's plane than this counts as lying on it.
constexpr float OnPlaneDistance = 1e-5f;

ZEPH::Vector3 normalisedOrAsIs(ZEPH::Vector3 v)
{
    v.normalise();
    return v;
}

// The plane through the face's corners taken 0, 2, 1: its outward normal.
ZEPH::Vector3 facePlaneNormal(const CSGBrush::Face& face)
{
    // For corners (0,0,0), (0,1,0), (1,0,0) this is (1,0,0) x (0,1,0) = (0,0,1): the face is wound
    // clockwise seen from outside.
    const ZEPH::Vector3& p0 = face.vertices[0];
    return normalisedOrAsIs((face.vertices[2] - p0).cross(face.vertices[1] - p0));
}

// Here a is the corner the coordinates are measured from, b ends the first edge and c is the
// corner diagonal to a. For side 0 of a 2 x 3 x 4 box, u is +Z, n is +X, v is -Y and the extent is
// (4, 3). The v axis points opposite to the edge from b to c.
CSGShape::SideFrame sideFrame(const ZEPH::Vector3& outward, const ZEPH::Vector3& a, const ZEPH::Vector3& b,
                              const ZEPH::Vector3& c, const ZEPH::Vector2& scale)
{
    CSGShape::SideFrame frame;
    frame.outward = outward;
    frame.origin = a;
    frame.u = normalisedOrAsIs(b - a);
    frame.n = normalisedOrAsIs((c - a).cross(b - a));
    frame.v = normalisedOrAsIs(frame.n.cross(frame.u));
    frame.extent = ZEPH::Vector2((b - a).length(), (b - c).length());
    frame.scale = scale;
    return frame;
}
}

bool CSGShape::inClientWorld()
{
    const World* world = World::get();
    return world != nullptr && world->isClient();
}

// The position in this list is the side number stored in face.side and used as the key of the side
// map: +X, -X, -Z, +Z, +Y, -Y. Reordering the entries would renumber the sides. Each scale pairs
// the size components in the same order as the frame's two edges.
CSGShape::SideFrames CSGShape::computeSideFrames(const ZEPH::Box& bounds, const ZEPH::Vector3& size)
{
    const float x0 = bounds.vMin.x, y0 = bounds.vMin.y, z0 = bounds.vMin.z;
    const float x1 = bounds.vMax.x, y1 = bounds.vMax.y, z1 = bounds.vMax.z;
    using V3 = ZEPH::Vector3;
    using V2 = ZEPH::Vector2;
    return {
        sideFrame(V3(1, 0, 0), V3(x1, y0, z0), V3(x1, y0, z1), V3(x1, y1, z1), V2(size.z, size.y)),
        sideFrame(V3(-1, 0, 0), V3(x0, y0, z1), V3(x0, y0, z0), V3(x0, y1, z0), V2(size.z, size.y)),
        sideFrame(V3(0, 0, -1), V3(x0, y0, z0), V3(x1, y0, z0), V3(x1, y1, z0), V2(size.x, size.y)),
        sideFrame(V3(0, 0, 1), V3(x1, y0, z1), V3(x0, y0, z1), V3(x0, y1, z1), V2(size.x, size.y)),
        sideFrame(V3(0, 1, 0), V3(x1, y1, z0), V3(x1, y1, z1), V3(x0, y1, z1), V2(size.z, size.x)),
        sideFrame(V3(0, -1, 0), V3(x0, y0, z0), V3(x0, y0, z1), V3(x1, y0, z1), V2(size.z, size.x)),
    };
}

// Rewrites the brush in place: side and uv2s for each face, uvs only with recomputeSideUVs. A null
// brush leaves the side map as it was.
void CSGShape::recalculateSideArray(CSGBrush* brush, const ZEPH::Vector3& size, const ZEPH::Box& bounds,
                                    bool useSideDistanceUV2, SideMap& sides, bool rebuildSideLists,
                                    bool recomputeSideUVs)
{
    if (brush == nullptr)
    {
        ZEPH_LOG_DEBUG("empty brush!!!!!!!!");
        return;
    }
    const SideFrames frames = computeSideFrames(bounds, size);
    if (rebuildSideLists)
        sides.clear();
    for (CSGBrush::Face& face : brush->faces)
    {
        const ZEPH::Vector3 normal = facePlaneNormal(face);
        const float planeDistance = normal.dot(face.vertices[0]);
        // Remains when no comparison below succeeds, as with a NaN normal.
        std::int32_t side = 4;
        float best = -1.0f;
        for (std::int32_t s = 0; s < 6; ++s)
        {
            const float facing = normal.dot(frames[static_cast<std::size_t>(s)].outward);
            // The strict test lets the lowest side number win a tie: a normal leaning equally
            // towards +X and +Z goes to side 0, not 3.
            if (facing > best)
            {
                best = facing;
                side = s;
            }
        }
        face.side = side;
        const SideFrame& frame = frames[static_cast<std::size_t>(side)];
        SideData* lists = nullptr;
        if (rebuildSideLists)
        {
            // Entries appear on demand, so a side that no face picks has none after the clear.
            lists = &sides[side];
            for (const ZEPH::Vector3& vertex : face.vertices)
            {
                lists->positions.push_back(vertex);
                lists->normals.push_back(normal);
            }
        }
        for (std::size_t k = 0; k < 3; ++k)
        {
            const ZEPH::Vector3& vertex = face.vertices[k];
            const float offPlane = normal.dot(vertex) - planeDistance;
            const ZEPH::Vector3 onPlane = std::fabs(offPlane) <= OnPlaneDistance ? vertex : vertex - normal * offPlane;
            const ZEPH::Vector3 projected = onPlane - normal * (normal.dot(onPlane) - planeDistance);
            // The absolute value is needed because v points away from the side's interior, which
            // makes that dot product negative inside the box.
            const float a = std::fabs(frame.u.dot(projected - frame.origin));
            const float b = std::fabs(frame.v.dot(projected - frame.origin));
            // The origin corner maps to (1, 1) and the diagonal one to (0, 0). With an extent of 4
            // and a = 1, the coordinate is 1 - 1/4 = 0.75.
            const ZEPH::Vector2 uv =
                recomputeSideUVs ? ZEPH::Vector2(1.0f - a / frame.extent.x, 1.0f - b / frame.extent.y) : face.uvs[k];
            // Either the distance left to the far edge in brush units, or uv stretched by the
            // shape's size. With extent 4, a = 1 and size 8, the first gives 3 and the second 0.75
            // * 8 = 6.
            const ZEPH::Vector2 uv2 = useSideDistanceUV2
                                          ? ZEPH::Vector2(frame.extent.x - a, frame.extent.y - b)
                                          : ZEPH::Vector2(uv.x * frame.scale.x, uv.y * frame.scale.y);
            if (recomputeSideUVs)
                face.uvs[k] = uv;
            face.uv2s[k] = uv2;
            if (lists != nullptr)
            {
                lists->uvs.push_back(face.uvs[k]);
                lists->uv2s.push_back(uv2);
            }
        }
    }
}

// Works in two passes over the faces: the first counts them per surface so the arrays can be
// sized, the second writes each corner to its place.
void CSGShape::buildSurfaces()
{
    // The update cycle builds only with a brush; a direct call without one changes nothing.
    if (m_pBrush == nullptr)
        return;
    const bool client = inClientWorld();
    // The client rewrites texture coordinates in the brush: a brush other holders read is
    // copied for this shape first.
    if (client && m_pBrush.use_count() > 1)
        m_pBrush = std::make_shared<CSGBrush>(*m_pBrush);
    CSGBrush& brush = *m_pBrush;
    if (client)
        recalculateSideArray(&brush, getSize(), getLocalBounds(), useSideDistanceUV2(), m_sides, true,
                             recomputeSideUVs());

    // One surface per brush colour plus the combined one. With two colours, indices 0 and 1 go to
    // material surfaces, and index 2 is still valid and goes straight into the combined surface.
    const std::size_t count = brush.colors.size() + 1;
    std::vector<std::size_t> facesOfMaterial(count, 0);
    std::vector<ZEPH::Vector3> allPositions;
    if (client)
        allPositions.reserve(brush.faces.size() * 3);
    for (const CSGBrush::Face& face : brush.faces)
    {
        // Faces with an invalid colour index are added too, so corner k of face i stays at 3 * i +
        // k when the normals are read back.
        if (client)
            allPositions.insert(allPositions.end(), std::begin(face.vertices), std::end(face.vertices));
        if (face.colorIndex >= 0 && static_cast<std::size_t>(face.colorIndex) < count)
            ++facesOfMaterial[static_cast<std::size_t>(face.colorIndex)];
        else
            ZEPH_LOG_ERROR("Invalid face color index %d", face.colorIndex);
    }
    const std::vector<ZEPH::Vector3> smoothNormals =
        client ? computeSmoothNormals(allPositions) : std::vector<ZEPH::Vector3>();

    // Clearing first gives fresh elements; a bare resize would keep the old arrays and write
    // cursors.
    m_surfaces.clear();
    m_surfaces.resize(count);
    for (std::size_t j = 0; j < count; ++j)
    {
        SurfaceData& surface = m_surfaces[j];
        const std::size_t entries = 3 * facesOfMaterial[j];
        surface.positions.resize(entries);
        if (client)
        {
            surface.normals.resize(entries);
            surface.uvs.resize(entries);
            surface.uv2s.resize(entries);
            surface.lightmapUVs.resize(entries);
            surface.uv3s.resize(entries);
        }
        // The last surface has no brush colour of its own and keeps its default material index.
        if (j + 1 < count)
            surface.materialIndex = brush.colors[j];
    }

    for (std::size_t i = 0; i < brush.faces.size(); ++i)
    {
        const CSGBrush::Face& face = brush.faces[i];
        if (face.colorIndex < 0 || static_cast<std::size_t>(face.colorIndex) >= count)
            continue;
        SurfaceData& surface = m_surfaces[static_cast<std::size_t>(face.colorIndex)];
        for (std::size_t k = 0; k < 3; ++k)
        {
            const std::size_t at = static_cast<std::size_t>(surface.cursor) + k;
            surface.positions[at] = face.vertices[k];
            if (!client)
                continue;
            surface.uvs[at] = face.uvs[k];
            surface.uv2s[at] = face.uv2s[k];
            surface.lightmapUVs[at] = face.lightmapUVs[k];
            surface.uv3s[at] = face.uv3s[k];
            surface.normals[at] = smoothNormals[3 * i + k];
        }
        // Moves on a whole triangle, ending at the entry count reserved for this surface by the
        // first pass.
        surface.cursor += 3;
    }

    // The combined surface: its own faces first, then every material's in order.
    SurfaceData& combined = m_surfaces.back();
    // Applies one order to every array, so an entry number means the same vertex in each. With one
    // face of its own and materials of two and one faces, the combined surface has 3 + 6 + 3 = 12
    // positions: 0-2, 3-8 and 9-11.
    const auto appendAll = [&](auto member) {
        auto& target = combined.*member;
        std::size_t total = target.size();
        for (std::size_t j = 0; j + 1 < count; ++j)
            total += (m_surfaces[j].*member).size();
        target.reserve(total);
        for (std::size_t j = 0; j + 1 < count; ++j)
        {
            const auto& source = m_surfaces[j].*member;
            target.insert(target.end(), source.begin(), source.end());
        }
    };
    appendAll(&SurfaceData::positions);
    appendAll(&SurfaceData::normals);
    appendAll(&SurfaceData::uvs);
    appendAll(&SurfaceData::uv2s);
    appendAll(&SurfaceData::lightmapUVs);
    appendAll(&SurfaceData::uv3s);
    appendAll(&SurfaceData::values);
}

// One table for the whole process, created on first use and returned by reference so that callers
// can fill it.
std::map<ZEPH::String, std::int32_t>& CSGShape::materialTextureTable()
{
    static std::map<ZEPH::String, std::int32_t> s_table;
    return s_table;
}

std::int32_t CSGShape::getMaterialMapping(const ZEPH::String& path)
{
    const std::map<ZEPH::String, std::int32_t>& table = materialTextureTable();
    // A lookup with find() adds no entry for an unknown path, which is logged and answered with
    // -1.
    const auto found = table.find(path);
    if (found != table.end())
        return found->second;
    ZEPH_LOG_WARNING("not found %s\n", path.c_str());
    return -1;
}
}
