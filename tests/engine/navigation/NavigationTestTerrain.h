#pragma once

// Terrains built by the tests themselves, and a judge mesh made from the same triangles with
// Recast's plain single-tile pipeline and Detour's mesh-data builder.
#include "engine/navigation/Navigation.h"
#include "engine/navigation/NavigationGeometry.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <vector>

namespace NavigationTest
{
inline void addQuad(ZEPH::NavigationGeometry& geometry, const ZEPH::Vector3& a, const ZEPH::Vector3& b,
                    const ZEPH::Vector3& c, const ZEPH::Vector3& d)
{
    // Wound (a, c, b) and (a, d, c), so a quad given with X then Z growing faces up for Recast.
    const std::int32_t first = geometry.getVertexCount();
    geometry.addVertex(a);
    geometry.addVertex(b);
    geometry.addVertex(c);
    geometry.addVertex(d);
    geometry.addTriangle(first, first + 2, first + 1);
    geometry.addTriangle(first, first + 3, first + 2);
}

// A floor from (x0, z0) to (x1, z1) at height y, in quads of one unit.
inline void addFloor(ZEPH::NavigationGeometry& geometry, float x0, float z0, float x1, float z1, float y)
{
    for (float x = x0; x < x1; x += 1.0f)
        for (float z = z0; z < z1; z += 1.0f)
            addQuad(geometry, {x, y, z}, {x + 1.0f, y, z}, {x + 1.0f, y, z + 1.0f}, {x, y, z + 1.0f});
}

// A solid box's top and four sides.
inline void addBlock(ZEPH::NavigationGeometry& geometry, const ZEPH::Vector3& lo, const ZEPH::Vector3& hi)
{
    addQuad(geometry, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    addQuad(geometry, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});
    addQuad(geometry, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z});
    addQuad(geometry, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z});
    addQuad(geometry, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
}

// A plane of two triangles from -10 to 10 on X and Z at height 0.
inline void addFlatPlane(ZEPH::NavigationGeometry& geometry)
{
    addQuad(geometry, {-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10});
}

// A 24 × 24 floor split by a wall with a gap, and a raised platform no agent climbs.
inline void addJudgeTerrain(ZEPH::NavigationGeometry& geometry)
{
    addFloor(geometry, 0, 0, 24, 24, 0);
    addBlock(geometry, {11.5f, 0, 0}, {12.5f, 3, 17});
    addBlock(geometry, {2, 0, 16}, {8, 5, 22});
}

// One Detour tile of the geometry built with Recast's plain pipeline and the navigation's
// settings, with a two-way off-mesh connection between the six floats of connection when given;
// empty on failure.
inline std::vector<unsigned char> buildSingleTile(const ZEPH::NavigationGeometry& geometry,
                                                  const ZEPH::NavigationSettings& settings,
                                                  const float* connection = nullptr)
{
    rcConfig config = ZEPH::Navigation::makeBuildConfig(settings, geometry.getBounds());
    config.borderSize = 0;
    config.tileSize = 0;
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    rcContext context(false);
    std::vector<unsigned char> result;
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* mesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    std::vector<unsigned char> areas(static_cast<std::size_t>(geometry.getTriangleCount()), 0);
    const bool built =
        rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                            config.ch) &&
        (rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, geometry.getVertices(),
                                 geometry.getVertexCount(), geometry.getTriangles(), geometry.getTriangleCount(),
                                 areas.data()),
         rcRasterizeTriangles(&context, geometry.getVertices(), geometry.getVertexCount(), geometry.getTriangles(),
                              areas.data(), geometry.getTriangleCount(), *solid, config.walkableClimb)) &&
        rcBuildCompactHeightfield(&context, config.walkableHeight, config.walkableClimb, *solid, *compact) &&
        rcErodeWalkableArea(&context, config.walkableRadius, *compact) &&
        rcBuildLayerRegions(&context, *compact, 0, config.minRegionArea) &&
        rcBuildContours(&context, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) &&
        rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *mesh) &&
        rcBuildPolyMeshDetail(&context, *mesh, *compact, config.detailSampleDist, config.detailSampleMaxError,
                              *detail);
    if (built)
    {
        for (int i = 0; i < mesh->npolys; ++i)
            mesh->flags[i] = 1;
        dtNavMeshCreateParams params{};
        params.verts = mesh->verts;
        params.vertCount = mesh->nverts;
        params.polys = mesh->polys;
        params.polyAreas = mesh->areas;
        params.polyFlags = mesh->flags;
        params.polyCount = mesh->npolys;
        params.nvp = mesh->nvp;
        params.detailMeshes = detail->meshes;
        params.detailVerts = detail->verts;
        params.detailVertsCount = detail->nverts;
        params.detailTris = detail->tris;
        params.detailTriCount = detail->ntris;
        params.walkableHeight = settings.agentHeight;
        params.walkableRadius = settings.agentRadius;
        params.walkableClimb = settings.agentMaxClimb;
        rcVcopy(params.bmin, mesh->bmin);
        rcVcopy(params.bmax, mesh->bmax);
        params.cs = config.cs;
        params.ch = config.ch;
        params.buildBvTree = true;
        const float connectionRadius = settings.agentRadius;
        const unsigned char connectionDirection = DT_OFFMESH_CON_BIDIR;
        const unsigned char connectionArea = 0;
        const unsigned short connectionFlags = 1;
        const unsigned int connectionId = 1;
        if (connection != nullptr)
        {
            params.offMeshConVerts = connection;
            params.offMeshConRad = &connectionRadius;
            params.offMeshConDir = &connectionDirection;
            params.offMeshConAreas = &connectionArea;
            params.offMeshConFlags = &connectionFlags;
            params.offMeshConUserID = &connectionId;
            params.offMeshConCount = 1;
        }
        unsigned char* data = nullptr;
        int size = 0;
        if (dtCreateNavMeshData(&params, &data, &size))
        {
            result.assign(data, data + size);
            dtFree(data);
        }
    }
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(mesh);
    rcFreePolyMeshDetail(detail);
    return result;
}

// The single tile as navigation data: a little-endian size and the bytes.
inline std::vector<unsigned char> navigationData(const std::vector<unsigned char>& tile, std::int32_t size)
{
    std::vector<unsigned char> data(4);
    const auto raw = static_cast<std::uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        data[static_cast<std::size_t>(i)] = static_cast<unsigned char>(raw >> (8 * i));
    data.insert(data.end(), tile.begin(), tile.end());
    return data;
}
}
