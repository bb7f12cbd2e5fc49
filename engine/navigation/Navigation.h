#pragma once

#include "engine/math/Box.h"
#include "engine/math/Vector3.h"
#include "engine/navigation/NavigationSettings.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>
#include <DetourTileCache.h>
#include <Recast.h>

#include <cstdint>

class dtCrowd;

namespace ZEPH
{
class ChunkyTriMesh;
class DataStream;
class FastLZCompressor;
class LinearAllocator;
class MeshProcess;
class NavigationGeometry;

// One compressed tile cache layer; data is Detour's (dtAlloc) and owned by whoever holds it.
struct NavigationTileLayer
{
    unsigned char* data = nullptr;
    int dataSize = 0;
};

// Build context whose log and timer hooks do nothing.
class NavigationBuildContext : public rcContext
{
public:
    NavigationBuildContext() : rcContext(false) {}
};

// The navigation mesh of walking agents: either a single tile loaded from a scene's navigation
// data, or a tiled mesh built from triangles over a tile cache that takes box obstacles at
// run time. Path queries fill arrays inside the object; their points stay valid until the
// next query. Main thread only.
class Navigation
{
public:
    static constexpr int kMaxCorridor = 256;
    static constexpr int kMaxSmoothPoints = 2048;
    static constexpr int kMaxStraightPoints = 256;
    static constexpr int kMaxLayersPerTile = 32;
    static constexpr int kMaxChunksPerTile = 512;
    static constexpr int kQueryNodes = 2048;
    // Most tile slots the nearest-polygon search covers on X and on Z. Detour visits every slot
    // of its box, so over tiles much smaller than the box the box is narrowed.
    static constexpr int kMaxSearchTileSpan = 16;
    // Tile data larger than this is refused: it comes with downloaded maps.
    static constexpr std::int32_t kMaxTileDataSize = 64 * 1024 * 1024;
    // Most tile slots a build or an obstacle may cover on X and Z together: the build rasterises
    // every slot of its grid, and the tile cache visits every slot under an obstacle's box at
    // each update, so geometry or an obstacle across thousands of kilometres held the thread.
    static constexpr double kMaxTileSlots = 1 << 18;

    // The tile counts a build derives from its bounds.
    struct TileLayout
    {
        int tilesX = 0;
        int tilesY = 0;
        int maxCachedTiles = 0;
        int tileBits = 0;
        int maxTiles = 0;
        int maxPolysPerTile = 0;
    };

    Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;
    ~Navigation();

    static rcConfig makeBuildConfig(const NavigationSettings& settings, const Box& bounds);
    static TileLayout makeTileLayout(const NavigationSettings& settings, const Box& bounds);
    // The tile slots from the one holding low to the one holding high on X and Z, tiles counted
    // from origin; infinite for corners that are no numbers or whose slots pass Detour's int.
    static double tileSlotsBetween(const NavigationSettings& settings, const float* origin, const float* low,
                                   const float* high);

    void setSettings(const NavigationSettings& settings) { m_settings = settings; }
    const NavigationSettings& getSettings() const { return m_settings; }
    // Not owned; read by the build.
    void setGeometry(const NavigationGeometry* geometry) { m_pGeometry = geometry; }

    // False, logged, without triangles, for geometry over more than kMaxTileSlots tile slots, or
    // when Detour refuses the mesh.
    bool buildObtaclesMesh();
    // Gives the number of compressed layers moved into tiles, which own them (dtFree). Outside a
    // build it groups the geometry's triangles for this tile alone.
    int rasterizeTileLayers(int tx, int ty, const rcConfig& config, NavigationTileLayer* tiles, int capacity);
    // A little-endian 32-bit size and that many bytes of one Detour tile.
    void importData(DataStream& stream);

    // A failure, logged, for numbers that are not finite or a box over more than kMaxTileSlots slots.
    dtStatus addObstacle(const Vector3& centre, const Vector3& halfExtents, float yRadians, dtObstacleRef& reference);
    dtStatus removeObstacle(dtObstacleRef reference);
    void update();

    void findSmoothPath(const Vector3& start, const Vector3& end, const Vector3*& points, int& count, float step,
                        float slop);
    void findStraightPath(const Vector3& start, const Vector3& end, const Vector3*& points, int& count);

    // The half extents of the nearest-polygon search on the current mesh: the fixed box, narrowed
    // on X and Z to kMaxSearchTileSpan tile slots.
    void getSearchExtents(float* extents) const;

    // Frees the mesh and the tile cache; the query, the crowd and the companions stay.
    void releaseMesh();

    // Raw access for measuring and checking against Detour itself.
    dtNavMesh* getNavMesh() const { return m_pNavMesh; }
    dtNavMeshQuery* getQuery() const { return m_pQuery; }
    dtTileCache* getTileCache() const { return m_pTileCache; }
    const dtCrowd* getCrowd() const { return m_pCrowd; }
    const dtQueryFilter& getFilter() const { return m_filter; }
    const LinearAllocator& getAllocator() const { return *m_pAllocator; }

private:
    // Whether Detour can place the point in the mesh's tile grid and measure from it.
    bool isSearchablePoint(const Vector3& point) const;
    bool findEndPolygons();
    void mergeVisitedIntoCorridor(const dtPolyRef* visited, int visitedCount);
    void appendSmoothPoint(const float* point);
    // Moves iter one step towards target along the corridor; false when the walk ends.
    bool smoothStep(float* iter, const float* target, float step, float slop);

    NavigationSettings m_settings;
    const NavigationGeometry* m_pGeometry = nullptr;
    // The geometry's chunks while buildObtaclesMesh runs, made once for all its tiles.
    const ChunkyTriMesh* m_pBuildChunks = nullptr;
    dtNavMesh* m_pNavMesh = nullptr;
    dtNavMeshQuery* m_pQuery = nullptr;
    dtCrowd* m_pCrowd = nullptr;
    dtTileCache* m_pTileCache = nullptr;
    LinearAllocator* m_pAllocator = nullptr;
    FastLZCompressor* m_pCompressor = nullptr;
    MeshProcess* m_pMeshProcess = nullptr;
    NavigationBuildContext m_context;
    dtQueryFilter m_filter;
    float m_searchExtents[3] = {2.0f, 4.0f, 2.0f};

    Vector3 m_start;
    Vector3 m_end;
    dtPolyRef m_startRef = 0;
    dtPolyRef m_endRef = 0;
    dtPolyRef m_corridor[kMaxCorridor] = {};
    int m_nCorridorCount = 0;
    dtPolyRef m_walk[kMaxCorridor] = {};
    int m_nWalkCount = 0;
    Vector3 m_smoothPath[kMaxSmoothPoints];
    int m_nSmoothCount = 0;
    Vector3 m_straightPath[kMaxStraightPoints];
    unsigned char m_straightFlags[kMaxStraightPoints] = {};
    dtPolyRef m_straightRefs[kMaxStraightPoints] = {};
    int m_nStraightCount = 0;
};
}
