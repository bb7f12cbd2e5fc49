/*
 * Builds a tiled Detour navigation mesh from the stored geometry, with a tile cache kept beside it
 * that holds the compressed layers. Data flows from triangles through grouped chunks, a per-tile
 * heightfield and flat layers into the cache, and from there into mesh tiles. The full build fills
 * the cache for every tile slot first and makes the mesh tiles in a second pass. While it runs,
 * all tiles share one grouping of the triangles through m_pBuildChunks; a tile rasterised at
 * another time makes its own.
 */
#include "engine/navigation/Navigation.h"

#include "engine/log/Log.h"
#include "engine/navigation/ChunkyTriMesh.h"
#include "engine/navigation/FastLZCompressor.h"
#include "engine/navigation/LinearAllocator.h"
#include "engine/navigation/MeshProcess.h"
#include "engine/navigation/NavigationGeometry.h"

#include <DetourCommon.h>
#include <DetourTileCacheBuilder.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// The tile cache allocates this many obstacle slots at init, so it is a fixed ceiling and raising
// it costs memory even when few are used.
constexpr int kMaxObstacles = 2048;

// What one tile's rasterising allocates, freed when it ends however it ends.
struct TileRasterScratch
{
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcHeightfieldLayerSet* layers = nullptr;
    std::vector<unsigned char> triangleAreas;
    // Sized to the same limit that caps the layer loop in rasterizeTileLayers, so builtCount can't
    // run past the end.
    NavigationTileLayer built[Navigation::kMaxLayersPerTile];
    int builtCount = 0;

    // The Recast and Detour free functions accept null, so leaving after any step, with later
    // pointers still unset, is fine.
    ~TileRasterScratch()
    {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeHeightfieldLayerSet(layers);
        for (int i = 0; i < builtCount; ++i)
            dtFree(built[i].data);
    }
};
}

// Replaces the tile cache, the mesh and the query's target in that order. Failing the geometry or
// size check leaves the earlier cache and mesh in place; once past these, each is freed as its
// turn comes and a later failure does not bring it back.
bool Navigation::buildObtaclesMesh()
{
    if (m_pGeometry == nullptr || m_pGeometry->getVertexCount() == 0 || m_pGeometry->getTriangleCount() == 0)
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: No vertices and triangles.");
        return false;
    }
    const Box& bounds = m_pGeometry->getBounds();
    const float boundsMin[3] = {bounds.vMin.x, bounds.vMin.y, bounds.vMin.z};
    const float boundsMax[3] = {bounds.vMax.x, bounds.vMax.y, bounds.vMax.z};
    const double slots = tileSlotsBetween(m_settings, boundsMin, boundsMin, boundsMax);
    // Written as !(slots <= limit) so that a NaN slot count, for which every comparison is false,
    // is refused too.
    if (!std::isfinite(bounds.vMin.y) || !std::isfinite(bounds.vMax.y) || !(slots <= kMaxTileSlots))
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: the geometry from (%g, %g, %g) to (%g, %g, %g) covers %g tile slots, "
                       "more than %g",
                       boundsMin[0], boundsMin[1], boundsMin[2], boundsMax[0], boundsMax[1], boundsMax[2], slots,
                       kMaxTileSlots);
        return false;
    }
    const TileLayout layout = makeTileLayout(m_settings, bounds);
    const rcConfig config = makeBuildConfig(m_settings, bounds);

    dtTileCacheParams cacheParams{};
    // Cache and mesh get the same origin and tile size, which makes slot (x, y) the same square in
    // both.
    rcVcopy(cacheParams.orig, config.bmin);
    cacheParams.cs = m_settings.cellSize;
    cacheParams.ch = m_settings.cellHeight;
    cacheParams.width = m_settings.tileSize;
    cacheParams.height = m_settings.tileSize;
    cacheParams.walkableHeight = m_settings.agentHeight;
    cacheParams.walkableRadius = m_settings.agentRadius;
    cacheParams.walkableClimb = m_settings.agentMaxClimb;
    cacheParams.maxSimplificationError = m_settings.edgeMaxError;
    cacheParams.maxTiles = layout.maxCachedTiles;
    cacheParams.maxObstacles = kMaxObstacles;

    dtFreeTileCache(m_pTileCache);
    m_pTileCache = dtAllocTileCache();
    if (m_pTileCache == nullptr)
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: Could not allocate tile cache.");
        return false;
    }
    // The cache keeps these three helper pointers for later tile builds, so they must outlive it.
    if (dtStatusFailed(m_pTileCache->init(&cacheParams, m_pAllocator, m_pCompressor, m_pMeshProcess)))
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: Could not init tile cache.");
        return false;
    }

    dtNavMeshParams meshParams{};
    rcVcopy(meshParams.orig, config.bmin);
    // The cache counts a tile in cells, the mesh in world units: 48 cells of 0.5 make a tile 24
    // units wide.
    meshParams.tileWidth = static_cast<float>(m_settings.tileSize) * m_settings.cellSize;
    meshParams.tileHeight = static_cast<float>(m_settings.tileSize) * m_settings.cellSize;
    // Detour packs tile and polygon indices into one reference, so the two limits compete for
    // bits. With 32-bit references, 1024 tiles take 10 bits and 4096 polygons 12, leaving 10 for
    // the salt, the fewest init accepts.
    meshParams.maxTiles = layout.maxTiles;
    meshParams.maxPolys = layout.maxPolysPerTile;

    dtFreeNavMesh(m_pNavMesh);
    m_pNavMesh = dtAllocNavMesh();
    if (m_pNavMesh == nullptr)
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: Could not allocate navmesh.");
        return false;
    }
    if (dtStatusFailed(m_pNavMesh->init(&meshParams)))
    {
        // The query still points at the mesh just freed: no mesh is better than that.
        dtFreeNavMesh(m_pNavMesh);
        m_pNavMesh = nullptr;
        ZEPH_LOG_ERROR("buildTiledNavigation: Could not init navmesh.");
        return false;
    }
    // The query stores the mesh pointer, so it has to be initialised again for each new mesh.
    if (dtStatusFailed(m_pQuery->init(m_pNavMesh, kQueryNodes)))
    {
        dtFreeNavMesh(m_pNavMesh);
        m_pNavMesh = nullptr;
        ZEPH_LOG_ERROR("buildTiledNavigation: Could not init Detour navmesh query");
        return false;
    }

    ChunkyTriMesh chunks;
    if (!chunks.build(*m_pGeometry))
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: Failed to build chunky mesh.");
        return false;
    }
    // Grouping every triangle again for each tile would cost the build a sort per tile.
    m_pBuildChunks = &chunks;
    // Reused for each tile: once addTile has run, every buffer belongs to the cache or has been
    // freed.
    NavigationTileLayer layers[kMaxLayersPerTile];
    for (int y = 0; y < layout.tilesY; ++y)
        for (int x = 0; x < layout.tilesX; ++x)
        {
            const int count = rasterizeTileLayers(x, y, config, layers, kMaxLayersPerTile);
            // With DT_COMPRESSEDTILE_FREE_DATA the cache frees the buffer, but only if it took the
            // tile; after a failed add it is still ours. A tile that gave no layers is passed over
            // and the build goes on.
            for (int i = 0; i < count; ++i)
                if (dtStatusFailed(m_pTileCache->addTile(layers[i].data, layers[i].dataSize, DT_COMPRESSEDTILE_FREE_DATA,
                                                         nullptr)))
                    dtFree(layers[i].data);
        }
    // The chunks live on this function's stack, so the pointer must be cleared before returning.
    m_pBuildChunks = nullptr;
    // Mesh tiles are made from the cached layers, so this pass has to follow the one that adds
    // them.
    for (int y = 0; y < layout.tilesY; ++y)
        for (int x = 0; x < layout.tilesX; ++x)
            m_pTileCache->buildNavMeshTilesAt(x, y, m_pNavMesh);
    return true;
}

// Voxelises the geometry around one tile, splits it into layers and compresses each. Returns how
// many entries of tiles were filled; the caller then owns their data and releases it with dtFree
// or hands it on. Nothing is written to tiles until every layer has succeeded, so a return of 0
// leaves nothing to free.
int Navigation::rasterizeTileLayers(int tx, int ty, const rcConfig& config, NavigationTileLayer* tiles, int capacity)
{
    if (m_pGeometry == nullptr)
    {
        ZEPH_LOG_ERROR("buildTile: Input mesh is not specified.");
        return 0;
    }
    ChunkyTriMesh ownChunks;
    // During a full build the first test fails and no second grouping is made.
    if (m_pBuildChunks == nullptr && !ownChunks.build(*m_pGeometry))
    {
        ZEPH_LOG_ERROR("buildTiledNavigation: Failed to build chunky mesh.");
        return 0;
    }
    const ChunkyTriMesh& chunky = m_pBuildChunks != nullptr ? *m_pBuildChunks : ownChunks;

    rcConfig tileConfig = config;
    const float tileWorld = static_cast<float>(config.tileSize) * config.cs;
    const float border = static_cast<float>(config.borderSize) * config.cs;
    // The box is widened by the border so that erosion and layer building see the geometry just
    // past the tile's edge. With origin 0, 48 cells of 0.5 and a border of 4 cells, tile 1 spans
    // 24 to 48 and its box 22 to 50. That is 56 cells, and since width and height are taken from
    // config unchanged, they must already include both borders.
    tileConfig.bmin[0] = config.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    tileConfig.bmin[2] = config.bmin[2] + static_cast<float>(ty) * tileWorld - border;
    tileConfig.bmax[0] = config.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    tileConfig.bmax[2] = config.bmin[2] + static_cast<float>(ty + 1) * tileWorld + border;

    TileRasterScratch scratch;
    scratch.solid = rcAllocHeightfield();
    if (scratch.solid == nullptr)
    {
        ZEPH_LOG_ERROR("buildNavigation: Out of memory 'solid'.");
        return 0;
    }
    if (!rcCreateHeightfield(&m_context, *scratch.solid, tileConfig.width, tileConfig.height, tileConfig.bmin,
                             tileConfig.bmax, tileConfig.cs, tileConfig.ch))
    {
        ZEPH_LOG_ERROR("buildNavigation: Could not create solid heightfield.");
        return 0;
    }
    const int largestChunk = chunky.getMaxTrianglesPerChunk();
    // One buffer serves all chunks, so it is sized for the largest.
    scratch.triangleAreas.assign(static_cast<std::size_t>(largestChunk), 0);

    std::int32_t chunks[kMaxChunksPerTile];
    const int chunkCount = chunky.overlappingChunks(tileConfig.bmin[0], tileConfig.bmin[2], tileConfig.bmax[0],
                                                    tileConfig.bmax[2], chunks, kMaxChunksPerTile);
    // A tile without geometry is an ordinary case, so it returns without logging.
    if (chunkCount == 0)
        return 0;
    const float* vertices = m_pGeometry->getVertices();
    const int vertexCount = m_pGeometry->getVertexCount();
    for (int i = 0; i < chunkCount; ++i)
    {
        const ChunkyTriMesh::Chunk& chunk = chunky.getChunk(chunks[i]);
        const int triangleCount = static_cast<int>(chunk.triangles.size() / 3);
        // rcMarkWalkableTriangles only sets flags on triangles that are flat enough and never
        // clears the others, so marks left by the previous chunk would make steep triangles
        // walkable.
        std::memset(scratch.triangleAreas.data(), 0, scratch.triangleAreas.size());
        rcMarkWalkableTriangles(&m_context, tileConfig.walkableSlopeAngle, vertices, vertexCount,
                                chunk.triangles.data(), triangleCount, scratch.triangleAreas.data());
        // Chunks may reach outside the tile; Recast clips the triangles to the heightfield. Where
        // spans merge with tops no further apart than walkableClimb, the walkable mark wins.
        if (!rcRasterizeTriangles(&m_context, vertices, vertexCount, chunk.triangles.data(),
                                  scratch.triangleAreas.data(), triangleCount, *scratch.solid,
                                  tileConfig.walkableClimb))
            return 0;
    }

    scratch.compact = rcAllocCompactHeightfield();
    if (scratch.compact == nullptr)
    {
        ZEPH_LOG_ERROR("buildNavigation: Out of memory 'chf'.");
        return 0;
    }
    // Turns the solid spans into the open space above them, keeping walkable ones and linking
    // neighbours an agent can step between.
    if (!rcBuildCompactHeightfield(&m_context, tileConfig.walkableHeight, tileConfig.walkableClimb, *scratch.solid,
                                   *scratch.compact))
    {
        ZEPH_LOG_ERROR("buildNavigation: Could not build compact data.");
        return 0;
    }
    // Pulls the walkable area back from walls and ledges by the agent's radius, so a path can
    // treat the agent as a point. It must come before the layers, which copy these areas.
    if (!rcErodeWalkableArea(&m_context, tileConfig.walkableRadius, *scratch.compact))
    {
        ZEPH_LOG_ERROR("buildNavigation: Could not erode.");
        return 0;
    }
    scratch.layers = rcAllocHeightfieldLayerSet();
    if (scratch.layers == nullptr)
    {
        ZEPH_LOG_ERROR("buildNavigation: Out of memory 'lset'.");
        return 0;
    }
    // A layer is a flat grid with one height per cell, so floors above each other, such as a
    // bridge over a road, end up in separate layers. The border is trimmed off here.
    if (!rcBuildHeightfieldLayers(&m_context, *scratch.compact, tileConfig.borderSize, tileConfig.walkableHeight,
                                  *scratch.layers))
    {
        ZEPH_LOG_ERROR("buildNavigation: Could not build heighfield layers.");
        return 0;
    }

    // Layers beyond kMaxLayersPerTile are dropped.
    for (int i = 0; i < std::min(scratch.layers->nlayers, kMaxLayersPerTile); ++i)
    {
        const rcHeightfieldLayer& layer = scratch.layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        // Tells apart the layers that share one slot.
        header.tlayer = i;
        dtVcopy(header.bmin, layer.bmin);
        dtVcopy(header.bmax, layer.bmax);
        // The header keeps these in one byte each, so a layer may be at most 255 cells a side.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        NavigationTileLayer& built = scratch.built[scratch.builtCount];
        if (dtStatusFailed(dtBuildTileCacheLayer(m_pCompressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &built.data, &built.dataSize)))
            return 0;
        // Counted only after success, so the destructor frees just the buffers that were really
        // built.
        ++scratch.builtCount;
    }

    // With 5 layers built and a capacity of 3, three go to the caller and scratch frees the other
    // two.
    const int moved = std::min(scratch.builtCount, capacity);
    for (int i = 0; i < moved; ++i)
    {
        tiles[i] = scratch.built[i];
        // Blanking the entry keeps the destructor from freeing data the caller now owns.
        scratch.built[i] = NavigationTileLayer{};
    }
    return moved;
}
}
