/*
 * Times three light and visibility jobs of the client chunk, each next to a plain flood fill as
 * the base of the ratio. One block function, terrainBlock, feeds the chunks through litTerrain,
 * the flat arrays of FlatLight and the id list of the visibility reference, so both sides work on
 * equal cells. FlatLight pairs each light array with a queue: a job changes light levels, queues
 * those cells and lets spread carry the light on until the queue runs out. Setup stays outside the
 * timed loops.
 */
#include "client/chunk/SectionVisibilityCalculator.h"
#include "tests/client/chunk/LightTestTerrain.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <vector>

// The light of the client chunk against breadth-first flood fills written here over a flat
// array of the same cells: a full relight of one chunk among 3 x 3 chunks of terrain with caves
// and 16 emitters, placing and removing an emitter in open terrain, and the face visibility of
// a half-opaque section with caves against a flood fill over a plain bit set.
namespace
{
using ChunkClientTest::ChunkTestMap;
using QUADRON::ChunkClient;

constexpr int kSide = 48; // the 3 x 3 chunks, world x and z -16..31
constexpr int kOrigin = -16;
constexpr int kHeight = 256;

// Gives 62 to 70. Adding 64 keeps both terms positive for x and z from -16 on, since % of a
// negative number would pull the ground below 62. At (0, 0) it is 62 + (320 + 192) % 9 = 70.
int groundHeight(int x, int z) { return 62 + ((x + 64) * 5 + (z + 64) * 3) % 9; }
// Slanted bands that take 5 of 17 remainders. At (0, 50, 0) the sum is 448 + 150 + 320 = 918, and
// 918 % 17 = 0, so that cell is a cave.
bool inCave(int x, int y, int z) { return y > 40 && ((x + 64) * 7 + y * 3 + (z + 64) * 5) % 17 < 5; }
bool isEmitterCell(int x, int y, int z)
{
    // Sixteen in the centre chunk, in a grid at y 50.
    return y == 50 && x >= 0 && x < 16 && z >= 0 && z < 16 && x % 4 == 1 && z % 4 == 1;
}
std::uint32_t terrainBlock(int x, int y, int z)
{
    // Tested first, so that a lamp stays where the other rules would give air or stone.
    if (isEmitterCell(x, y, z))
        return ChunkClientTest::Lamp;
    if (y >= groundHeight(x, z) || inCave(x, y, z))
        return ChunkClientTest::Air;
    return ChunkClientTest::Stone;
}

std::unique_ptr<ChunkTestMap> litTerrain()
{
    auto map = std::make_unique<ChunkTestMap>();
    ChunkClientTest::configureTestBlocks(map->blocks);
    // Chunk -1, -1 and three chunks a side cover the area that kOrigin and kSide describe for the
    // flat arrays; the two must stay in step.
    ChunkClientTest::storeTerrain(*map, -1, -1, 3, terrainBlock);
    ChunkClientTest::relightChunks(*map, -1, -1, 3);
    return map;
}

// The same cells as flat arrays, light by two breadth-first queues.
struct FlatLight
{
    static std::size_t index(int x, int y, int z)
    {
        // z runs fastest, then y, then x, so a run of cells along z is contiguous and relight can
        // clear it with one memset. A step in z moves the index by 1, in y by 48, in x by 256 * 48
        // = 12288.
        return (static_cast<std::size_t>(x - kOrigin) * kHeight + static_cast<std::size_t>(y)) * kSide +
               static_cast<std::size_t>(z - kOrigin);
    }
    static bool inside(int x, int y, int z)
    {
        return x >= kOrigin && x < kOrigin + kSide && z >= kOrigin && z < kOrigin + kSide && y >= 0 && y < kHeight;
    }

    FlatLight()
        : opacity(kSide * kSide * kHeight)
        , emitted(opacity.size())
        , sky(opacity.size())
        , red(opacity.size())
    {
        for (int x = kOrigin; x < kOrigin + kSide; ++x)
            for (int z = kOrigin; z < kOrigin + kSide; ++z)
            {
                heights[x - kOrigin][z - kOrigin] = 0;
                for (int y = 0; y < kHeight; ++y)
                {
                    const std::uint32_t id = terrainBlock(x, y, z);
                    // Air and lamps cost one level per step. Stone costs 15, the highest level, so
                    // no light gets into it.
                    opacity[index(x, y, z)] = id == ChunkClientTest::Stone ? 15 : 1;
                    emitted[index(x, y, z)] = id == ChunkClientTest::Lamp ? 14 : 0;
                    // y climbs, so the last stone met wins and the height is the cell above the
                    // topmost stone. Where a cave cuts the surface, that is lower than
                    // groundHeight.
                    if (id == ChunkClientTest::Stone)
                        heights[x - kOrigin][z - kOrigin] = y + 1;
                }
            }
        relightAll();
    }

    struct Cell
    {
        int x, y, z;
    };

    // Carries light outwards from the queued cells, whose own levels must already be set. A cell
    // changes only when its new level is higher, so the loop ends, and the order of the queue does
    // not affect the result. From a 14 in air the neighbours get 13 and the next cells 12; a cell
    // at 1 is not queued, as it has nothing to pass on. The queue is empty on return, ready for
    // the next job.
    void spread(std::vector<std::uint8_t>& light, std::vector<Cell>& queue)
    {
        static const int around[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
        for (std::size_t next = 0; next < queue.size(); ++next)
        {
            // A copy, because push_back below can move the queue's storage.
            const Cell c = queue[next];
            const int l = light[index(c.x, c.y, c.z)];
            for (const auto& d : around)
            {
                const int x = c.x + d[0], y = c.y + d[1], z = c.z + d[2];
                if (!inside(x, y, z))
                    continue;
                const std::size_t i = index(x, y, z);
                const int v = l - opacity[i];
                if (v > light[i])
                {
                    light[i] = static_cast<std::uint8_t>(v);
                    if (v > 1)
                        queue.push_back({x, y, z});
                }
            }
        }
        queue.clear();
    }

    // Sky and red light of the cells in [x0, x1) x [z0, z1) from darkness, the light around kept.
    void relight(int x0, int x1, int z0, int z1)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < kHeight; ++y)
            {
                std::memset(&sky[index(x, y, z0)], 0, static_cast<std::size_t>(z1 - z0));
                std::memset(&red[index(x, y, z0)], 0, static_cast<std::size_t>(z1 - z0));
            }
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z)
                for (int y = heights[x - kOrigin][z - kOrigin]; y < kHeight; ++y)
                {
                    // Open sky starts at the full 15 and is queued, so that its light also runs
                    // sideways under overhangs.
                    sky[index(x, y, z)] = 15;
                    skyQueue.push_back({x, y, z});
                }
        // The lit cells around the area shine back in.
        for (int x = x0 - 1; x <= x1; ++x)
            for (int z = z0 - 1; z <= z1; ++z)
            {
                // True on the ring one cell outside the area. For relightAll that ring lies
                // outside the arrays, so nothing shines in.
                const bool border = x == x0 - 1 || x == x1 || z == z0 - 1 || z == z1;
                if (!border || !inside(x, 0, z))
                    continue;
                for (int y = 0; y < kHeight; ++y)
                {
                    // These cells keep their light and serve as sources. A level of 1 is left out,
                    // since one step takes it to 0.
                    if (sky[index(x, y, z)] > 1)
                        skyQueue.push_back({x, y, z});
                    if (red[index(x, y, z)] > 1)
                        redQueue.push_back({x, y, z});
                }
            }
        spread(sky, skyQueue);
        for (int x = x0; x < x1; ++x)
            for (int z = z0; z < z1; ++z)
                for (int y = 0; y < kHeight; ++y)
                    if (const int e = emitted[index(x, y, z)]; e > red[index(x, y, z)])
                    {
                        // Emitters join the border cells already in redQueue, so a single spread
                        // settles both sources.
                        red[index(x, y, z)] = static_cast<std::uint8_t>(e);
                        redQueue.push_back({x, y, z});
                    }
        spread(red, redQueue);
    }
    void relightAll() { relight(kOrigin, kOrigin + kSide, kOrigin, kOrigin + kSide); }

    void placeEmitter(int x, int y, int z, int light)
    {
        // Opacity stays as it is, which fits a lamp put into air, as both cost 1. Emitted is not
        // touched either, so the light lasts until removeEmitter or a relight of its cell.
        red[index(x, y, z)] = static_cast<std::uint8_t>(light);
        redQueue.push_back({x, y, z});
        spread(red, redQueue);
    }

    // The usual removal: a queue of the cells whose light came from the emitter, then a queue
    // of the cells at their edge that refill them.
    void removeEmitter(int x, int y, int z)
    {
        static const int around[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
        darkQueue.clear();
        // The old level travels with the cell, because red is cleared at once and the level is
        // still needed to judge the neighbours.
        darkQueue.push_back({{x, y, z}, red[index(x, y, z)]});
        red[index(x, y, z)] = 0;
        for (std::size_t next = 0; next < darkQueue.size(); ++next)
        {
            const auto [c, l] = darkQueue[next];
            for (const auto& d : around)
            {
                const int nx = c.x + d[0], ny = c.y + d[1], nz = c.z + d[2];
                if (!inside(nx, ny, nz))
                    continue;
                const std::size_t i = index(nx, ny, nz);
                const int n = red[i];
                // A neighbour below the old level may have got its light from here and goes dark;
                // one at or above it has another source and is kept to refill the gap. Next to a
                // 10, a 9 is cleared and an 11 goes to redQueue.
                if (n != 0 && n < l)
                {
                    red[i] = 0;
                    darkQueue.push_back({{nx, ny, nz}, n});
                }
                else if (n >= l)
                    redQueue.push_back({nx, ny, nz});
            }
        }
        // A cell queued for refilling can still go dark later in the loop above. That does no
        // harm, as spread reads its level only now, and a 0 raises nothing.
        spread(red, redQueue);
    }

    // Must be declared before the other arrays: the constructor sizes them from opacity.size(),
    // and members are initialised in declaration order. Each array has 48 * 48 * 256 = 589824
    // cells.
    std::vector<std::uint8_t> opacity;
    std::vector<std::uint8_t> emitted;
    std::vector<std::uint8_t> sky;
    std::vector<std::uint8_t> red;
    int heights[kSide][kSide];
    std::vector<Cell> skyQueue;
    std::vector<Cell> redQueue;
    struct DarkEntry
    {
        Cell cell;
        int light;
    };
    std::vector<DarkEntry> darkQueue;
};

void relightOurs(benchmark::State& state)
{
    const auto map = litTerrain();
    ChunkClient& centre = map->chunk(0, 0);
    for (auto _ : state)
    {
        centre.clearLight();
        centre.recalculateLight();
        map->marks.take();
    }
    state.SetItemsProcessed(state.iterations());
}

void relightReference(benchmark::State& state)
{
    FlatLight flat;
    for (auto _ : state)
    {
        // Cells 0 to 15 are the centre chunk. The cells around it keep their light from the
        // constructor's relightAll and feed it again in each pass.
        flat.relight(0, 16, 0, 16);
        benchmark::DoNotOptimize(flat.sky.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// In the open air above the ground of the centre chunk.
constexpr int kLampX = 8, kLampY = 90, kLampZ = 8;

void emitterOurs(benchmark::State& state)
{
    const auto map = litTerrain();
    ChunkClient& centre = map->chunk(0, 0);
    const QUADRON::PackedBlockPos pos = QUADRON::packBlockPos(kLampX, kLampY, kLampZ);
    for (auto _ : state)
    {
        centre.setBlockId(pos, ChunkClientTest::Lamp);
        centre.applyPendingLightUpdates();
        // Puts back the air that the terrain has here, so the next pass starts from the same
        // blocks.
        centre.setBlockId(pos, ChunkClientTest::Air);
        centre.applyPendingLightUpdates();
        map->marks.take();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void emitterReference(benchmark::State& state)
{
    FlatLight flat;
    for (auto _ : state)
    {
        flat.placeEmitter(kLampX, kLampY, kLampZ, 14);
        flat.removeEmitter(kLampX, kLampY, kLampZ);
        benchmark::DoNotOptimize(flat.red.data());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

// Section 3 (y 48..63) of the centre chunk: about half of it stone, with caves.
constexpr int kVisibilitySection = 3;

void visibilityOurs(benchmark::State& state)
{
    const auto map = litTerrain();
    QUADRON::SectionVisibilityCalculator calculator(nullptr, map->blocks);
    const ChunkClient& centre = map->chunk(0, 0);
    bool complete = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator.computeVisibility(centre, kVisibilitySection, complete, true));
}

void visibilityReference(benchmark::State& state)
{
    std::vector<std::uint32_t> ids(4096);
    // The index holds x in bits 0 to 3, z in bits 4 to 7 and y above them: 933 = 3 * 256 + 10 * 16
    // + 5 is x 5, z 10 and world y 48 + 3 = 51.
    for (int i = 0; i < 4096; ++i)
        ids[static_cast<std::size_t>(i)] = terrainBlock(i & 15, kVisibilitySection * 16 + (i >> 8), i >> 4 & 15);
    ChunkTestMap map;
    ChunkClientTest::configureTestBlocks(map.blocks);
    // A set bit means closed: opaque at first, later also visited, so one test covers both.
    std::bitset<4096> cells;
    std::vector<int> queue;
    queue.reserve(4096);
    for (auto _ : state)
    {
        // Rebuilt in each pass because the fill uses the bits up, so the block lookups count in
        // the time.
        cells.reset();
        for (int i = 0; i < 4096; ++i)
            if (map.blocks.get(ids[static_cast<std::size_t>(i)]).opaqueFullCube)
                cells.set(static_cast<std::size_t>(i));
        std::uint32_t result = 0;
        for (int start = 0; start < 4096; ++start)
        {
            const int x = start & 15, y = start >> 8, z = start >> 4 & 15;
            // A pocket that touches no face of the section can join no pair of faces, so fills
            // start from surface cells only.
            const bool border = x == 0 || x == 15 || y == 0 || y == 15 || z == 0 || z == 15;
            if (!border || cells.test(static_cast<std::size_t>(start)))
                continue;
            unsigned faces = 0;
            queue.clear();
            queue.push_back(start);
            cells.set(static_cast<std::size_t>(start));
            for (std::size_t next = 0; next < queue.size(); ++next)
            {
                const int c = queue[next];
                const int cx = c & 15, cy = c >> 8, cz = c >> 4 & 15;
                // Bits 0 to 5 stand for y 0, y 15, z 0, z 15, x 0 and x 15, gathered over one
                // connected region. Cell (0, 0, 0) gives 1 + 4 + 16 = 21.
                faces |= (cy == 0) | (cy == 15) << 1 | (cz == 0) << 2 | (cz == 15) << 3 | (cx == 0) << 4 |
                         (cx == 15) << 5;
                // A 0 marks a step out of the section. Without it, cell 15 plus 1 would be 16,
                // which is x 0 of the next z row and no neighbour.
                const int steps[6] = {cy > 0 ? -256 : 0, cy < 15 ? 256 : 0, cz > 0 ? -16 : 0,
                                      cz < 15 ? 16 : 0,  cx > 0 ? -1 : 0,   cx < 15 ? 1 : 0};
                for (const int step : steps)
                    if (step != 0 && !cells.test(static_cast<std::size_t>(c + step)))
                    {
                        // Marked when queued, not when taken out, so no cell enters twice and the
                        // reserved 4096 entries are enough.
                        cells.set(static_cast<std::size_t>(c + step));
                        queue.push_back(c + step);
                    }
            }
            // Faces 21, that is 0, 2 and 4, set the bits of their three pairs, each asked for in
            // both orders. Separate regions add to the same result.
            for (int f = 0; f < 6; ++f)
                for (int g = 0; g < 6; ++g)
                    if (f != g && (faces >> f & 1) && (faces >> g & 1))
                        result |= 1u << QUADRON::SectionVisibilityCalculator::pairBit(f, g);
        }
        benchmark::DoNotOptimize(result);
    }
}

BENCHMARK(relightReference)->Name("Relight/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(relightOurs)->Name("Relight/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(emitterReference)->Name("EmitterPlaceAndRemove/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(emitterOurs)->Name("EmitterPlaceAndRemove/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(visibilityReference)->Name("Visibility/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(visibilityOurs)->Name("Visibility/ours")->Unit(benchmark::kMicrosecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of ours / flood fill over flat arrays (Relight at most 2 and 2 ms, "
                                  "EmitterPlaceAndRemove at most 2 and 100 us for the two changes, Visibility at "
                                  "most 1.5 and 40 us)",
                                  "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
