// Detour's tile data, in the host's byte order, each part padded to 4 bytes, in this order:
//   dtMeshHeader
//   vertCount × 3 floats              polygon vertices
//   polyCount × dtPoly                polygons (the off-mesh ones from offMeshBase on)
//   maxLinkCount × dtLink             link pool, rebuilt by Detour on load
//   detailMeshCount × dtPolyDetail    one per ground polygon
//   detailVertCount × 3 floats
//   detailTriCount × 4 bytes          three vertex indices and edge flags
//   bvNodeCount × dtBVNode
//   offMeshConCount × dtOffMeshConnection
#include "engine/navigation/NavigationTileCheck.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>

namespace ZEPH
{
namespace
{
std::int64_t tilePartSize(std::int64_t entrySize, int count) { return (entrySize * count + 3) & ~std::int64_t(3); }

bool areTileCountsSound(const dtMeshHeader& header)
{
    const int counts[] = {header.polyCount,      header.vertCount,      header.maxLinkCount, header.detailMeshCount,
                          header.detailVertCount, header.detailTriCount, header.bvNodeCount, header.offMeshConCount};
    for (int count : counts)
        if (count < 0)
            return false;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(header.bmin[k]) || !std::isfinite(header.bmax[k]) || header.bmax[k] < header.bmin[k])
            return false;
    // Detour quantises positions in the tile to 16 bits for its bounding-volume search.
    if (header.bvNodeCount > 0)
    {
        if (!std::isfinite(header.bvQuantFactor) || header.bvQuantFactor <= 0.0f)
            return false;
        for (int k = 0; k < 3; ++k)
            if ((header.bmax[k] - header.bmin[k]) * header.bvQuantFactor > 65535.0f)
                return false;
    }
    return header.offMeshBase >= 0 && header.offMeshBase <= header.polyCount &&
           header.offMeshConCount <= header.polyCount - header.offMeshBase && header.vertCount <= 0xFFFF;
}

bool arePolygonsSound(const dtMeshHeader& header, const dtPoly* polys, const dtPolyDetail* details,
                      const unsigned char* detailTris)
{
    for (int i = 0; i < header.polyCount; ++i)
    {
        const dtPoly& poly = polys[i];
        if (poly.vertCount > DT_VERTS_PER_POLYGON)
            return false;
        for (int j = 0; j < poly.vertCount; ++j)
        {
            if (poly.verts[j] >= header.vertCount)
                return false;
            const unsigned short neighbour = poly.neis[j];
            if (neighbour != 0 && (neighbour & DT_EXT_LINK) == 0 && neighbour - 1 >= header.polyCount)
                return false;
        }
        if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        {
            if (poly.vertCount < 2)
                return false;
            continue;
        }
        if (poly.vertCount < 3 || i >= header.detailMeshCount)
            return false;
        const dtPolyDetail& detail = details[i];
        // Detour's nearest-point search reads a triangle of every ground polygon.
        if (detail.triCount == 0 ||
            std::int64_t(detail.vertBase) + detail.vertCount > header.detailVertCount ||
            std::int64_t(detail.triBase) + detail.triCount > header.detailTriCount)
            return false;
        for (int t = 0; t < detail.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (detailTris[(detail.triBase + t) * 4 + k] >= poly.vertCount + detail.vertCount)
                    return false;
    }
    return true;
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
}

bool isSoundNavigationTile(const unsigned char* data, int size)
{
    const std::int64_t headerSize = tilePartSize(sizeof(dtMeshHeader), 1);
    if (data == nullptr || size < headerSize)
        return false;
    const dtMeshHeader& header = *reinterpret_cast<const dtMeshHeader*>(data);
    if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || !areTileCountsSound(header))
        return false;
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
        return false;
    const auto* polys = reinterpret_cast<const dtPoly*>(data + polysAt);
    if (!arePolygonsSound(header, polys, reinterpret_cast<const dtPolyDetail*>(data + detailsAt),
                          data + detailTrisAt) ||
        !areBoundingNodesSound(header, reinterpret_cast<const dtBVNode*>(data + nodesAt)))
        return false;
    const auto* connections = reinterpret_cast<const dtOffMeshConnection*>(data + connectionsAt);
    for (int c = 0; c < header.offMeshConCount; ++c)
        if (connections[c].poly < header.offMeshBase || connections[c].poly >= header.polyCount ||
            polys[connections[c].poly].getType() != DT_POLYTYPE_OFFMESH_CONNECTION)
            return false;
    return true;
}
}
