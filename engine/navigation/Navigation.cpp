/*
 * Owns the Detour objects, converts settings into Recast's cell units and tile counts, and passes
 * box obstacles to the tile cache. Adding or removing an obstacle only queues a request there; the
 * mesh changes in later calls of update. The mesh and tile cache may be null, which the obstacle
 * calls and update test first.
 */
#include "engine/navigation/Navigation.h"

#include "engine/log/Log.h"
#include "engine/navigation/FastLZCompressor.h"
#include "engine/navigation/LinearAllocator.h"
#include "engine/navigation/MeshProcess.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZEPH
{
static_assert(sizeof(Vector3) == 3 * sizeof(float), "path points are handed to Detour as float triples");

Navigation::Navigation()
    : m_pQuery(dtAllocNavMeshQuery()), m_pCrowd(dtAllocCrowd()), m_pAllocator(new LinearAllocator()),
      m_pCompressor(new FastLZCompressor()), m_pMeshProcess(new MeshProcess())
{
    // Equal costs make the cheapest path the shortest one. The filter accepts any flag, but a
    // polygon with no flags at all still fails its include test.
    for (int area = 0; area < DT_MAX_AREAS; ++area)
        m_filter.setAreaCost(area, 1.0f);
    m_filter.setIncludeFlags(0xFFFF);
    m_filter.setExcludeFlags(0);
}

Navigation::~Navigation()
{
    // Goes first so that no tile cache outlives the allocator, compressor and mesh process deleted
    // below.
    releaseMesh();
    dtFreeNavMeshQuery(m_pQuery);
    dtFreeCrowd(m_pCrowd);
    delete m_pMeshProcess;
    delete m_pCompressor;
    delete m_pAllocator;
}

rcConfig Navigation::makeBuildConfig(const NavigationSettings& settings, const Box& bounds)
{
    rcConfig config{};
    config.cs = settings.cellSize;
    config.ch = settings.cellHeight;
    config.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the cell grid errs towards a larger,
    // less able agent: with 0.2 cells, a height of 1.9 becomes 10 rows and a climb of 0.5 becomes
    // 2.
    config.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / config.ch));
    config.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / config.ch));
    config.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / config.cs));
    config.maxEdgeLen = static_cast<int>(settings.edgeMaxLen / settings.cellSize);
    config.maxSimplificationError = settings.edgeMaxError;
    // The region sizes are side lengths in cells, so 8 becomes an area of 64 cells.
    config.minRegionArea = static_cast<int>(settings.regionMinSize * settings.regionMinSize);
    config.mergeRegionArea = static_cast<int>(settings.regionMergeSize * settings.regionMergeSize);
    config.maxVertsPerPoly = static_cast<int>(settings.vertsPerPoly);
    config.tileSize = settings.tileSize;
    // The border lets a tile see geometry past its edge: a radius of 2 cells gives 5, so a 48-cell
    // tile is rasterised on a 58-cell grid.
    config.borderSize = config.walkableRadius + 3;
    config.width = config.tileSize + config.borderSize * 2;
    config.height = config.tileSize + config.borderSize * 2;
    config.detailSampleDist =
        settings.detailSampleDist < 0.9f ? 0.0f : settings.cellSize * settings.detailSampleDist;
    config.detailSampleMaxError = settings.cellHeight * settings.detailSampleMaxError;
    const float boundsMin[3] = {bounds.vMin.x, bounds.vMin.y, bounds.vMin.z};
    const float boundsMax[3] = {bounds.vMax.x, bounds.vMax.y, bounds.vMax.z};
    rcVcopy(config.bmin, boundsMin);
    rcVcopy(config.bmax, boundsMax);
    return config;
}

Navigation::TileLayout Navigation::makeTileLayout(const NavigationSettings& settings, const Box& bounds)
{
    const float boundsMin[3] = {bounds.vMin.x, bounds.vMin.y, bounds.vMin.z};
    const float boundsMax[3] = {bounds.vMax.x, bounds.vMax.y, bounds.vMax.z};
    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(boundsMin, boundsMax, settings.cellSize, &gridWidth, &gridHeight);
    TileLayout layout;
    // Rounds up so a partly filled tile counts: 100 cells in tiles of 48 make 3.
    layout.tilesX = (gridWidth + settings.tileSize - 1) / settings.tileSize;
    layout.tilesY = (gridHeight + settings.tileSize - 1) / settings.tileSize;
    layout.maxCachedTiles = layout.tilesX * layout.tilesY * 4;
    const unsigned int tiles = static_cast<unsigned int>(layout.tilesX * layout.tilesY);
    // Tile and polygon indices share 22 bits of Detour's 32-bit reference, leaving it the 10 salt
    // bits it requires. A 3 × 3 grid rounds up to 16 tiles, so 4 bits go to tiles and 18 to
    // polygons; the cap of 14 keeps at least 8 for polygons.
    layout.tileBits = std::min(static_cast<int>(dtIlog2(dtNextPow2(tiles))), 14);
    layout.maxTiles = 1 << layout.tileBits;
    layout.maxPolysPerTile = 1 << (22 - layout.tileBits);
    return layout;
}

double Navigation::tileSlotsBetween(const NavigationSettings& settings, const float* origin, const float* low,
                                    const float* high)
{
    const double tileWorld = static_cast<double>(settings.tileSize) * settings.cellSize;
    double slots = 1.0;
    for (int axis : {0, 2})
    {
        // Floor, not truncation, keeps slots below the origin apart: with tiles 14.4 wide, -1 to
        // 30 runs from slot -1 to slot 2, four slots.
        const double first = std::floor((static_cast<double>(low[axis]) - origin[axis]) / tileWorld);
        const double last = std::floor((static_cast<double>(high[axis]) - origin[axis]) / tileWorld);
        // Written to be false for a NaN as well.
        if (!(first >= INT_MIN && last <= INT_MAX))
            return HUGE_VAL;
        // Reversed corners count as one slot, never as zero or a negative number.
        slots *= std::max(last - first + 1.0, 1.0);
    }
    return slots;
}

dtStatus Navigation::addObstacle(const Vector3& centre, const Vector3& halfExtents, float yRadians,
                                 dtObstacleRef& reference)
{
    if (m_pTileCache == nullptr)
        return DT_FAILURE;
    // The tile cache covers a floor cell only when the box's lowest row is at or below it; an
    // agent standing there reaches ceil(agentHeight) rows up, so the box reaches that far down.
    const float reach = std::ceil(m_settings.agentHeight) * m_settings.cellHeight;
    // Lowering the centre by half the reach and growing the half height by as much keeps the top
    // in place: a reach of 0.4 moves only the bottom, by 0.4.
    const float boxCentre[3] = {centre.x, centre.y - reach * 0.5f, centre.z};
    // The agent's radius is added because paths are followed by the agent's centre.
    const float boxHalf[3] = {halfExtents.x + m_settings.agentRadius, halfExtents.y + reach * 0.5f,
                              halfExtents.z + m_settings.agentRadius};
    // The tile cache's own bounds of a turned box: a square of this half side about the centre.
    const float around = 1.41f * std::max(boxHalf[0], boxHalf[2]);
    // Y stays 0 because tileSlotsBetween reads only X and Z; the vertical values are tested on
    // their own below.
    const float low[3] = {boxCentre[0] - around, 0.0f, boxCentre[2] - around};
    const float high[3] = {boxCentre[0] + around, 0.0f, boxCentre[2] + around};
    if (!std::isfinite(boxCentre[1]) || !std::isfinite(boxHalf[1]) || !std::isfinite(yRadians) ||
        !(tileSlotsBetween(m_settings, m_pTileCache->getParams()->orig, low, high) <= kMaxTileSlots))
    {
        ZEPH_LOG_ERROR("Navigation::addObstacle: a box at (%g, %g, %g) of half size (%g, %g, %g) turned %g is no "
                       "number or covers more than %g tile slots",
                       centre.x, centre.y, centre.z, halfExtents.x, halfExtents.y, halfExtents.z, yRadians,
                       kMaxTileSlots);
        return DT_FAILURE | DT_INVALID_PARAM;
    }
    // Fails when the tile cache has no free obstacle or its request queue is full, so the caller
    // must check the status before using the reference.
    return m_pTileCache->addBoxObstacle(boxCentre, boxHalf, yRadians, &reference);
}

dtStatus Navigation::removeObstacle(dtObstacleRef reference)
{
    // Reference 0 stands for no obstacle, so removing it succeeds even without a tile cache.
    if (reference == 0)
        return DT_SUCCESS;
    if (m_pTileCache == nullptr)
        return DT_FAILURE;
    return m_pTileCache->removeObstacle(reference);
}

void Navigation::update()
{
    // A mesh loaded as a single tile has no tile cache, and so nothing to update.
    if (m_pNavMesh != nullptr && m_pTileCache != nullptr)
        m_pTileCache->update(0.0f, m_pNavMesh);
}

void Navigation::releaseMesh()
{
    // Detour's free functions accept null, so this may run before any mesh exists or twice in a
    // row. The pointers are cleared because the other methods test them.
    dtFreeNavMesh(m_pNavMesh);
    m_pNavMesh = nullptr;
    dtFreeTileCache(m_pTileCache);
    m_pTileCache = nullptr;
}
}
