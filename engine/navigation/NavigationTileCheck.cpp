// Detour's tile data, in the host's byte order, each part padded to 4 bytes, in this order:
//   dtMeshHeader
//   vertCount × 3 floats              polygon vertices
//   polyCount × dtPoly                polygons (the off-mesh ones from offMeshBase on)
//   maxLinkCount × dtLink             link pool, rebuilt by Detour on load
//   detailMeshCount × dtPolyDetail    one per ground polygon
//   detailVertCount × 3 floats
//   detailTriCount × 4 bytes          three vertex indices and edge flags (2 bits an edge)
//   bvNodeCount × dtBVNode
//   offMeshConCount × dtOffMeshConnection
#include "engine/navigation/NavigationTileCheck.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ZEPH
{
namespace
{
// A detail triangle's flags with any of its three edges on the polygon's boundary.
constexpr unsigned char kAnyBoundaryEdge =
    static_cast<unsigned char>(DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 | DT_DETAIL_EDGE_BOUNDARY << 4);

std::int64_t tilePartSize(std::int64_t entrySize, int count) { return (entrySize * count + 3) & ~std::int64_t(3); }

bool isCoordinate(float value) { return std::isfinite(value) && std::fabs(value) <= kMaxNavigationCoordinate; }

const char* findHeaderFault(const dtMeshHeader& header)
{
    const int counts[] = {header.polyCount,      header.vertCount,      header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount, header.offMeshConCount};
    for (int count : counts)
        if (count < 0)
            return "a count is negative";
    if (header.offMeshBase < 0 || header.offMeshBase > header.polyCount ||
        header.offMeshConCount > header.polyCount - header.offMeshBase || header.vertCount > 0xFFFF)
        return "the off-mesh polygons or the vertex count do not fit the polygons";
    const float sizes[] = {header.walkableHeight, header.walkableRadius, header.walkableClimb};
    for (float size : sizes)
        if (!isCoordinate(size) || size < 0.0f)
            return "an agent size is negative or not finite";
    for (int k = 0; k < 3; ++k)
        if (!isCoordinate(header.bmin[k]) || !isCoordinate(header.bmax[k]) || header.bmax[k] < header.bmin[k])
            return "the bounds are not finite, inverted or past the coordinate limit";
    // Detour's grid of a single tile is the tile's own X and Z edges.
    if (header.bmax[0] - header.bmin[0] < kMinNavigationTileEdge || header.bmax[2] - header.bmin[2] < kMinNavigationTileEdge)
        return "the tile is narrower than the smallest tile edge";
    // Detour quantises positions in the tile to 16 bits for its bounding-volume search.
    if (header.bvNodeCount > 0)
    {
        if (!std::isfinite(header.bvQuantFactor) || header.bvQuantFactor <= 0.0f)
            return "the bounding-volume quantisation is not positive";
        for (int k = 0; k < 3; ++k)
            if ((header.bmax[k] - header.bmin[k]) * header.bvQuantFactor > 65535.0f)
                return "the bounds do not fit the bounding-volume quantisation";
    }
    return nullptr;
}

// Every vertex finite and no farther outside the bounds than the tile's largest edge: a tile that
// Recast builds keeps its vertices on or inside them.
bool areVerticesNearBounds(const dtMeshHeader& header, const float* vertices, int count)
{
    float margin = 0.0f;
    for (int k = 0; k < 3; ++k)
        margin = std::max(margin, header.bmax[k] - header.bmin[k]);
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k)
        {
            const float value = vertices[i * 3 + k];
            if (!std::isfinite(value) || value < header.bmin[k] - margin || value > header.bmax[k] + margin)
                return false;
        }
    return true;
}

const char* findPolygonFault(const dtMeshHeader& header, const dtPoly* polys, const dtPolyDetail* details,
                             const unsigned char* detailTris)
{
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPoly& poly = polys[i];
        if (poly.vertCount > DT_VERTS_PER_POLYGON)
            return "a polygon has more vertices than Detour keeps";
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= header.vertCount)
                return "a polygon names a vertex past the vertices";
            const unsigned short neighbour = poly.neis[j];
            if (neighbour != 0 && (neighbour & DT_EXT_LINK) == 0 && neighbour - 1 >= header.polyCount)
                return "a polygon names a neighbour past the polygons";
        }
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        {
            if (poly.vertCount < 2)
                return "an off-mesh polygon has fewer than two vertices";
            continue;
        }
        if (poly.vertCount < 3)
            return "a ground polygon has fewer than three vertices";
        if (i >= header.detailMeshCount)
            return "a ground polygon has no detail mesh";
        const dtPolyDetail& detail = details[i];
        // Detour's nearest-point search reads a triangle of every ground polygon.
        if (detail.triCount == 0 || std::int64_t(detail.vertBase) + detail.vertCount > header.detailVertCount ||
            std::int64_t(detail.triBase) + detail.triCount > header.detailTriCount)
            return "a detail mesh has no triangles or lies past the detail arrays";
        bool boundary = false;
        for (int t = 0; t < detail.triCount; ++t)
        {
            const unsigned char* triangle = &detailTris[(detail.triBase + t) * 4];
            for (int k = 0; k < 3; ++k)
                if (triangle[k] >= poly.vertCount + detail.vertCount)
                    return "a detail triangle names a vertex past its polygon's";
            boundary = boundary || (triangle[3] & kAnyBoundaryEdge) != 0;
        }
        // The closest point of a polygon to a point outside it lies on a boundary edge of its
        // detail triangles; Detour finds none without these flags and reads through null.
        if (!boundary)
            return "a ground polygon's detail triangles mark no boundary edge";
    }
    return nullptr;
}

bool areBoundingNodesSound(const dtMeshHeader& header, const dtBVNode* nodes)
{
    for (int n = 0; n < header.bvNodeCount; ++n)
    {
        const int index = nodes[n].i;
        if (index >= 0 ? index >= header.polyCount : std::int64_t(n) - index > header.bvNodeCount)
            return false;
    }
    return true;
}

const char* findConnectionFault(const dtMeshHeader& header, const dtPoly* polys,
                                const dtOffMeshConnection* connections)
{
    for (int c = 0; c < header.offMeshConCount; ++c)
    {
        const dtOffMeshConnection& connection = connections[c];
        if (connection.poly < header.offMeshBase || connection.poly >= header.polyCount ||
            polys[connection.poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return "an off-mesh connection names a polygon that is not one";
        // Detour searches the tile around both ends within the radius when it links them.
        for (float value : connection.pos)
            if (!isCoordinate(value))
                return "an off-mesh connection's end is not finite or past the coordinate limit";
        if (!isCoordinate(connection.rad) || connection.rad < 0.0f)
            return "an off-mesh connection's radius is negative or not finite";
    }
    return nullptr;
}
}

const char* findNavigationTileFault(const unsigned char* data, int size)
{
    const std::int64_t headerSize = tilePartSize(sizeof(dtMeshHeader), 1);
    if (data == nullptr || size < headerSize)
        return "the data is shorter than a tile header";
    const dtMeshHeader& header = *reinterpret_cast<const dtMeshHeader*>(data);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION)
        return "the magic or the version is not Detour's";
    if (const char* fault = findHeaderFault(header))
        return fault;
    const std::int64_t vertsAt = headerSize;
    const std::int64_t polysAt = vertsAt + tilePartSize(sizeof(float) * 3, header.vertCount);
    const std::int64_t linksAt = polysAt + tilePartSize(sizeof(dtPoly), header.polyCount);
    const std::int64_t detailsAt = linksAt + tilePartSize(sizeof(dtLink), header.maxLinkCount);
    const std::int64_t detailVertsAt = detailsAt + tilePartSize(sizeof(dtPolyDetail), header.detailMeshCount);
    const std::int64_t detailTrisAt = detailVertsAt + tilePartSize(sizeof(float) * 3, header.detailVertCount);
    const std::int64_t nodesAt = detailTrisAt + tilePartSize(4, header.detailTriCount);
    const std::int64_t connectionsAt = nodesAt + tilePartSize(sizeof(dtBVNode), header.bvNodeCount);
    const std::int64_t end = connectionsAt + tilePartSize(sizeof(dtOffMeshConnection), header.offMeshConCount);
    if (end > size)
        return "the counts need more bytes than the tile holds";
    if (!areVerticesNearBounds(header, reinterpret_cast<const float*>(data + vertsAt), header.vertCount) ||
        !areVerticesNearBounds(header, reinterpret_cast<const float*>(data + detailVertsAt), header.detailVertCount))
        return "a vertex is not finite or lies far outside the bounds";
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polysAt);
    if (const char* fault = findPolygonFault(header, polys, reinterpret_cast<const dtPolyDetail*>(data + detailsAt),
                                             data + detailTrisAt))
        return fault;
    if (!areBoundingNodesSound(header, reinterpret_cast<const dtBVNode*>(data + nodesAt)))
        return "a bounding-volume node names a polygon or a node past its array";
    return findConnectionFault(header, polys, reinterpret_cast<const dtOffMeshConnection*>(data + connectionsAt));
}
}
