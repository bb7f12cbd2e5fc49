#include "client/chunk/LightCalculator.h"
#include "tests/client/chunk/LightTestTerrain.h"
#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace ChunkClientTest
{
namespace
{
using QUADRON::ChunkClient;
using QUADRON::packBlockPos;

constexpr int R = ChunkClient::LightR;
constexpr int Sky = ChunkClient::SkyLight;

class LightFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::install();
        configureTestBlocks(map.blocks);
    }

    // The block changes of the chunk at the block and its neighbours take effect.
    void apply(int x, int z) { map.chunk(x >> 4, z >> 4).applyPendingLightUpdates(); }
    void place(int x, int y, int z, std::uint32_t id)
    {
        setBlock(map, x, y, z, id);
        apply(x, z);
    }

    ChunkTestMap map;
};

TEST_F(LightFixture, AnEmitterLightsItsSurroundingsOneLessAStep)
{
    place(8, 100, 8, Lamp);
    EXPECT_EQ(lightAt(map, R, 8, 100, 8), 14);
    const int around[6][3] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    for (const auto& d : around)
        EXPECT_EQ(lightAt(map, R, 8 + d[0], 100 + d[1], 8 + d[2]), 13);
    // Thirteen and fourteen steps, across the chunk border and along a diagonal path.
    EXPECT_EQ(lightAt(map, R, 21, 100, 8), 1);
    EXPECT_EQ(lightAt(map, R, 22, 100, 8), 0);
    EXPECT_EQ(lightAt(map, R, 8 - 5, 100 - 4, 8 + 4), 1);
    EXPECT_EQ(lightAt(map, R, 8 - 5, 100 - 5, 8 + 4), 0);
    EXPECT_EQ(lightAt(map, QUADRON::ChunkClient::LightG, 8, 100, 8), 0);
}

// The light is written back a row of a section at a time: an array made for the light of a
// lamp goes again when the lamp's light is taken back, in every chunk it reached.
TEST_F(LightFixture, TakingAnEmitterAwayLeavesNoLightArraysBehind)
{
    for (const auto& [x, y, z] : {std::array{15, 96, 0}, std::array{0, 0, 15}, std::array{8, 255, 8}})
    {
        SCOPED_TRACE(testing::Message() << x << "," << y << "," << z);
        place(x, y, z, Lamp);
        EXPECT_EQ(lightAt(map, R, x, y, z), 14);
        EXPECT_NE(map.chunk(x >> 4, z >> 4).getLightArray(R, y >> 4), nullptr);
        place(x, y, z, Air);
        for (int cx = -1; cx <= 1; ++cx)
            for (int cz = -1; cz <= 1; ++cz)
                for (int s = 0; s < 16; ++s)
                    EXPECT_EQ(map.chunk(cx, cz).getLightArray(R, s), nullptr) << cx << "," << cz << "," << s;
    }
}

TEST_F(LightFixture, AHigherMinimumOpacityShortensTheReach)
{
    setBlock(map, 8, 100, 8, Lamp);
    map.minBlockOpacity = 2;
    for (const auto& pos : {QUADRON::ChunkPos{-1, 0}, QUADRON::ChunkPos{0, 0}, QUADRON::ChunkPos{1, 0}})
        map.getClientChunk(pos)->clearLight();
    map.chunk(0, 0).recalculateLight();
    const int expected[] = {14, 12, 10, 8, 6, 4, 2, 0};
    for (int step = 0; step < 8; ++step)
        EXPECT_EQ(lightAt(map, R, 8 + step, 100, 8), expected[step]) << step;
}

// A map may answer a minimum opacity of 0; light still falls by one a step, so neither a spread
// nor a darkening reaches past what a job can hold.
TEST_F(LightFixture, AMinimumOpacityOfZeroCountsAsOne)
{
    map.minBlockOpacity = 0;
    map.minSkyOpacity = 0;
    place(8, 100, 8, Lamp);
    EXPECT_EQ(lightAt(map, R, 8, 100, 8), 14);
    EXPECT_EQ(lightAt(map, R, 21, 100, 8), 1);
    EXPECT_EQ(lightAt(map, R, 22, 100, 8), 0);
    place(8, 100, 8, Air);
    EXPECT_EQ(lightAt(map, R, 8, 100, 8), 0);
    EXPECT_EQ(lightAt(map, R, 21, 100, 8), 0);
}

TEST_F(LightFixture, RemovingAnEmitterDarkensItsRegionAndLetsAnotherFlowBack)
{
    place(8, 100, 8, Lamp);
    place(14, 100, 8, Lamp2);
    EXPECT_EQ(lightAt(map, R, 11, 100, 8), 11);
    place(8, 100, 8, Air);
    EXPECT_EQ(lightAt(map, R, 8, 100, 8), 4);
    EXPECT_EQ(lightAt(map, R, 11, 100, 8), 7);
    EXPECT_EQ(lightAt(map, R, 2, 100, 8), 0);
    EXPECT_EQ(lightAt(map, R, 8, 110, 8), 0);
    place(14, 100, 8, Air);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(lightAt(map, R, x, 100, 8), 0) << x;
}

TEST_F(LightFixture, ARoofOverFlatGroundShadesItsColumn)
{
    storeTerrain(map, -1, -1, 3, [](int, int y, int) { return y < 64 ? Stone : Air; });
    relightChunks(map, -1, -1, 3);
    ASSERT_EQ(lightAt(map, Sky, 8, 64, 8), 15);
    ASSERT_EQ(lightAt(map, Sky, 8, 63, 8), 0);
    struct Case
    {
        std::uint32_t roof;
        int ownCell;
    };
    const Case cases[] = {{Stone, 0}, {Shade, 14}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.roof);
        place(8, 100, 8, test.roof);
        EXPECT_EQ(map.chunk(0, 0).getHeight(8, 8), 101);
        EXPECT_EQ(lightAt(map, Sky, 8, 100, 8), test.ownCell);
        for (int y = 64; y < 100; ++y)
            ASSERT_EQ(lightAt(map, Sky, 8, y, 8), 14) << y;
        EXPECT_EQ(lightAt(map, Sky, 8, 101, 8), 15);
        place(8, 100, 8, Air);
        EXPECT_EQ(map.chunk(0, 0).getHeight(8, 8), 64);
        EXPECT_EQ(lightAt(map, Sky, 8, 70, 8), 15);
    }
}

TEST_F(LightFixture, TooBrightALightIsLoggedAndDropped)
{
    const char* line = "LightPriorityQueue push error!!!!! value.light is too big, value.light = 16, value.pos {x = "
                       "1, y = 2, z = 3}";
    const std::size_t before = LogCapture::countContaining(line);
    {
        QUADRON::LightCalculator calculator(map);
        calculator.spreadLight(R, {1, 2, 3}, 16);
    }
    EXPECT_EQ(LogCapture::countContaining(line), before + 1);
    EXPECT_EQ(lightAt(map, R, 1, 2, 3), 0);
    EXPECT_EQ(lightAt(map, R, 2, 2, 3), 0);

    QUADRON::LightPriorityQueue& queue = QUADRON::LightPriorityQueue::instance();
    queue.clear();
    const char* pushed = "LightPriorityQueue push error!!!!! value.light is too big, value.light = 16, window index 7";
    const std::size_t pushedBefore = LogCapture::countContaining(pushed);
    queue.push({7, 16});
    EXPECT_EQ(LogCapture::countContaining(pushed), pushedBefore + 1);
    // The brightest first, each level in the order queued, a dimmer light queued on the way
    // in its turn; nothing is left afterwards, the refused light included.
    queue.push({0, 3});
    queue.push({1, 9});
    queue.push({2, 9});
    std::vector<std::pair<std::uint32_t, int>> visited;
    const auto visit = [&](const QUADRON::LitCell& cell) {
        visited.emplace_back(cell.index, cell.light);
        if (cell.index == 1)
            queue.pushDimmer(5, 4);
    };
    queue.drain(visit);
    EXPECT_EQ(visited, (std::vector<std::pair<std::uint32_t, int>>{{1, 9}, {2, 9}, {5, 4}, {0, 3}}));
    visited.clear();
    queue.drain(visit);
    EXPECT_TRUE(visited.empty());
}

TEST_F(LightFixture, FiveChunksWithoutBlocksAreLeftAlone)
{
    ChunkClient& chunk = map.chunk(0, 0);
    chunk.makeColumnDataUnique().heights[0] = 7;
    map.marks.take();
    chunk.recalculateLight();
    EXPECT_EQ(chunk.getHeight(0, 0), 7);
    EXPECT_TRUE(map.marks.take().empty());
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ(chunk.getLightArray(Sky, s), nullptr);
}

TEST_F(LightFixture, LightStaysInsideTheWorldHeight)
{
    storeTerrain(map, -1, -1, 3, [](int, int y, int) { return y < 64 ? Stone : Air; });
    relightChunks(map, -1, -1, 3);
    // A shaft dug from the top is open sky all the way down.
    for (int y = 63; y > 58; --y)
        place(4, y, 4, Air);
    for (int y = 59; y < 64; ++y)
        EXPECT_EQ(lightAt(map, Sky, 4, y, 4), 15) << y;
    EXPECT_EQ(map.chunk(0, 0).getHeight(4, 4), 59);
    // A sealed cave at the bottom stays dark: nothing comes in from below the world.
    place(8, 0, 8, Air);
    EXPECT_EQ(lightAt(map, Sky, 8, 0, 8), 0);
    place(8, 0, 8, Leaves);
    EXPECT_EQ(lightAt(map, Sky, 8, 0, 8), 0);
    // Emitters at the bottom and the top of the world.
    place(8, 0, 8, Lamp);
    place(8, 255, 8, Lamp);
    EXPECT_EQ(lightAt(map, R, 8, 0, 8), 14);
    EXPECT_EQ(lightAt(map, R, 8, 1, 8), 0);
    EXPECT_EQ(lightAt(map, R, 8, 255, 8), 14);
    EXPECT_EQ(lightAt(map, R, 8, 254, 8), 13);
    place(8, 255, 8, Air);
    EXPECT_EQ(lightAt(map, R, 8, 250, 8), 0);
}

// The light every cell must end with, by relaxation over a box of cells: sources are
// cells at or above their column's true height (sky) and emitters (R); each other cell takes
// the largest neighbour light less max(minimum, its opacity). The box's outside is fixed: open
// sky above, darkness below, and the chunks' light beside. The box reaches 16 cells past the
// cells compared, so what its sides get wrong fades before it reaches them.
class LightOracle
{
public:
    static constexpr int kX0 = -16, kX1 = 64, kY0 = 40, kY1 = 110, kZ0 = -16, kZ1 = 64;
    static constexpr int kCompared0 = 0, kCompared1 = 48;

    explicit LightOracle(ChunkTestMap& map)
        : m_map(map)
    {
    }

    // The solution over the box, with a fixed border of one cell around it.
    std::vector<int> solve(int type)
    {
        const int sx = kX1 - kX0 + 2, sy = kY1 - kY0 + 2, sz = kZ1 - kZ0 + 2;
        std::vector<int> light(static_cast<std::size_t>(sx * sy * sz), 0);
        std::vector<int> cost(light.size(), 0);
        std::vector<int> source(light.size(), -1);
        const int minimum = type == Sky ? m_map.minSkyOpacity : m_map.minBlockOpacity;
        for (int x = kX0 - 1; x <= kX1; ++x)
            for (int z = kZ0 - 1; z <= kZ1; ++z)
            {
                ChunkClient& chunk = m_map.chunk(x >> 4, z >> 4);
                // (Only the sky's sources stand on the column's height.)
                int height = 0;
                for (int y = 255; type == Sky && y >= 0 && height == 0; --y)
                    if (m_map.blocks.get(chunk.getBlockId(packBlockPos(x, y, z))).opacity[Sky] > 0)
                        height = y + 1;
                for (int y = kY0 - 1; y <= kY1; ++y)
                {
                    const std::size_t i = index(x, y, z);
                    const bool border = x < kX0 || x >= kX1 || y < kY0 || y >= kY1 || z < kZ0 || z >= kZ1;
                    if (border)
                    {
                        light[i] = y >= kY1 ? ChunkClient::defaultLight(type) : y < kY0 ? 0 : lightAt(m_map, type, x, y, z);
                        continue;
                    }
                    const auto& block = m_map.blocks.get(chunk.getBlockId(packBlockPos(x, y, z)));
                    cost[i] = std::max<int>(minimum, block.opacity[type]);
                    source[i] = type == Sky ? (y >= height ? 15 : 0) : block.emitted[type];
                    light[i] = source[i];
                }
            }
        // Light only rises from the sources, so the fixpoint is reached by evaluating every cell
        // once and then again only the neighbours of a cell that rose.
        const std::ptrdiff_t steps[6] = {-sz, sz, -1, 1, -sy * sz, sy * sz};
        std::deque<std::size_t> pending;
        std::vector<char> queued(light.size(), 0);
        for (std::size_t i = 0; i < light.size(); ++i)
            if (source[i] >= 0)
            {
                pending.push_back(i);
                queued[i] = 1;
            }
        while (!pending.empty())
        {
            const std::size_t i = pending.front();
            pending.pop_front();
            queued[i] = 0;
            int best = light[i];
            for (const std::ptrdiff_t step : steps)
                best = std::max(best, light[static_cast<std::size_t>(std::ptrdiff_t(i) + step)] - cost[i]);
            if (best == light[i])
                continue;
            light[i] = best;
            for (const std::ptrdiff_t step : steps)
            {
                const std::size_t next = static_cast<std::size_t>(std::ptrdiff_t(i) + step);
                if (source[next] >= 0 && !queued[next])
                {
                    pending.push_back(next);
                    queued[next] = 1;
                }
            }
        }
        return light;
    }

    // The first cell where the chunks differ from the solution, or an empty text.
    std::string firstDifference(int type, const std::vector<int>& expected)
    {
        for (int x = kCompared0; x < kCompared1; ++x)
            for (int y = kY0; y < kY1; ++y)
                for (int z = kCompared0; z < kCompared1; ++z)
                {
                    const int want = expected[index(x, y, z)];
                    const int have = lightAt(m_map, type, x, y, z);
                    if (want != have)
                        return "type " + std::to_string(type) + " at " + std::to_string(x) + "," + std::to_string(y) +
                               "," + std::to_string(z) + ": " + std::to_string(have) + " instead of " +
                               std::to_string(want);
                }
        return {};
    }

private:
    static std::size_t index(int x, int y, int z)
    {
        const int sy = kY1 - kY0 + 2, sz = kZ1 - kZ0 + 2;
        return static_cast<std::size_t>(((x - kX0 + 1) * sy + (y - kY0 + 1)) * sz + (z - kZ0 + 1));
    }

    ChunkTestMap& m_map;
};

// Hills between y 60 and 75 with caves and a few lamps; light never reaches past y 110. The
// edits stay in the middle 3 x 3 chunks, the terrain goes on one chunk further.
void storeHills(ChunkTestMap& map)
{
    const auto hill = [](int x, int z) { return 60 + ((x + 16) * 7 + (z + 16) * 13) % 16; };
    storeTerrain(map, -1, -1, 5, [&](int x, int y, int z) -> std::uint32_t {
        if (y < 50)
            return Stone;
        if (y >= hill(x, z))
            return Air;
        const bool cave = ((x + 16) * 3 + y * 5 + (z + 16) * 11) % 23 < 4;
        return cave ? Air : ((x + z + 32) % 37 == 0 && y == 55 ? Lamp : Stone);
    });
    relightChunks(map, -1, -1, 5);
}

TEST_F(LightFixture, IncrementalUpdatesReachTheRelaxedFixpoint)
{
    std::mt19937 random(76);
    storeHills(map);

    LightOracle oracle(map);
    for (const int type : {Sky, R})
        ASSERT_EQ(oracle.firstDifference(type, oracle.solve(type)), "");
    const std::uint32_t choices[] = {Air, Stone, Glass, Leaves, Lamp, Lamp2};
    for (int edit = 0; edit < 30; ++edit)
    {
        const int x = 2 + int(random() % 44);
        const int z = 2 + int(random() % 44);
        const int y = 52 + int(random() % 28);
        const std::uint32_t id = choices[random() % std::size(choices)];
        SCOPED_TRACE(testing::Message() << "edit " << edit << ": " << id << " at " << x << "," << y << "," << z);
        place(x, y, z, id);
        for (const int type : {Sky, R})
            ASSERT_EQ(oracle.firstDifference(type, oracle.solve(type)), "");
    }

    // A full relight from darkness gives the same light.
    const std::vector<int> sky = oracle.solve(Sky);
    const std::vector<int> red = oracle.solve(R);
    relightChunks(map, -1, -1, 5);
    EXPECT_EQ(oracle.firstDifference(Sky, sky), "");
    EXPECT_EQ(oracle.firstDifference(R, red), "");
}
// Lamps at the corners where four chunks meet, their light overlapping across the borders:
// each removal darkens cells of several chunks and lets the others' light flow back, through
// a wall put up and taken down between them. Every step ends at the fixpoint.
TEST_F(LightFixture, LampsAtChunkCornersPlacedAndTakenAwayReachTheRelaxedFixpoint)
{
    storeHills(map);
    LightOracle oracle(map);
    struct Step
    {
        int x, y, z;
        std::uint32_t id;
    };
    const Step steps[] = {
        {15, 80, 15, Lamp},  {16, 80, 16, Lamp2}, {32, 78, 31, Lamp},  {24, 79, 23, Lamp},
        {16, 80, 15, Stone}, {15, 80, 15, Air},   {24, 79, 23, Stone}, {16, 80, 16, Air},
        {31, 78, 31, Lamp2}, {32, 78, 31, Air},   {16, 80, 15, Air},   {31, 78, 31, Air},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.id << " at " << step.x << "," << step.y << "," << step.z);
        place(step.x, step.y, step.z, step.id);
        for (const int type : {Sky, R})
            ASSERT_EQ(oracle.firstDifference(type, oracle.solve(type)), "");
    }
}

// Several edits before their light is applied: each darkening then meets cells whose blocks
// changed and whose light has not followed yet.
TEST_F(LightFixture, BatchedUpdatesReachTheRelaxedFixpoint)
{
    std::mt19937 random(5);
    storeHills(map);
    LightOracle oracle(map);
    const std::uint32_t choices[] = {Air, Stone, Glass, Leaves, Lamp, Lamp2, Shade};
    for (int batch = 0; batch < 8; ++batch)
    {
        for (int edit = 0; edit < 6; ++edit)
        {
            const int x = 2 + int(random() % 44);
            const int z = 2 + int(random() % 44);
            const int y = 52 + int(random() % 28);
            setBlock(map, x, y, z, choices[random() % std::size(choices)]);
        }
        SCOPED_TRACE(testing::Message() << "batch " << batch);
        for (const int x : {0, 16, 32})
            for (const int z : {0, 16, 32})
                apply(x, z);
        for (const int type : {Sky, R})
            ASSERT_EQ(oracle.firstDifference(type, oracle.solve(type)), "");
    }
}

// The light of every type in the cells edits may reach, to see which cells an edit changed.
std::vector<int> lightSnapshot(ChunkTestMap& map)
{
    std::vector<int> light;
    for (int type = 0; type < ChunkClient::kLightTypes; ++type)
        for (int x = -16; x < 64; ++x)
            for (int z = -16; z < 64; ++z)
                for (int y = 40; y < 112; ++y)
                    light.push_back(lightAt(map, type, x, y, z));
    return light;
}

// Each edit marks the sections its light work passed through: those of its block and of every
// cell whose light it changed, and those of cells darkened and lit again on the way (the third
// edit's {0, 5, 0}), however the work gathers the marks. The light stays the fixpoint.
TEST_F(LightFixture, AnEditMarksTheSectionsOfTheCellsWhoseLightChanged)
{
    storeHills(map);
    LightOracle oracle(map);
    struct Edit
    {
        int x, y, z;
        std::uint32_t id;
        std::set<QUADRON::SectionCoord> marked;
    };
    const std::set<QUADRON::SectionCoord> aroundCorner = {{0, 4, 0}, {0, 4, 1}, {0, 5, 0}, {0, 5, 1},
                                                          {1, 4, 0}, {1, 4, 1}, {1, 5, 0}, {1, 5, 1}};
    const std::set<QUADRON::SectionCoord> aroundEast = {{1, 3, 0}, {1, 4, -1}, {1, 4, 0},
                                                        {2, 3, 0}, {2, 4, -1}, {2, 4, 0}};
    const std::set<QUADRON::SectionCoord> roof = {{1, 4, 2}, {1, 4, 3}, {1, 5, 2}, {1, 5, 3}, {1, 6, 2}};
    const Edit edits[] = {
        // A lamp at a chunk corner on a section border, another overlapping it across both.
        {16, 80, 16, Lamp, aroundCorner},
        {15, 79, 17, Lamp2, {{0, 4, 1}, {0, 5, 1}, {1, 4, 1}}},
        // Shade above the first, then its darkening across the borders, the second flowing back.
        {16, 81, 16, Stone,
         {{0, 3, 0}, {0, 3, 1}, {0, 4, 1}, {0, 5, 0}, {0, 5, 1}, {1, 3, 0}, {1, 3, 1}, {1, 4, 0}, {1, 4, 1},
          {1, 5, 0}, {1, 5, 1}}},
        {16, 80, 16, Air, aroundCorner},
        {15, 79, 17, Stone, aroundCorner},
        // On an east chunk border in a section's bottom row, dimmed across the border, then
        // below it across the section border.
        {31, 64, 8, Lamp, aroundEast},
        {32, 64, 8, Leaves, {{1, 4, 0}, {2, 3, 0}, {2, 4, 0}}},
        {31, 63, 8, Glass, {{1, 3, 0}, {1, 4, 0}, {2, 3, 0}}},
        {31, 64, 8, Air, aroundEast},
        // A roof piece over open ground, and gone again.
        {20, 95, 47, Stone, roof},
        {20, 95, 47, Air, roof},
    };
    for (const Edit& edit : edits)
    {
        SCOPED_TRACE(testing::Message() << edit.id << " at " << edit.x << "," << edit.y << "," << edit.z);
        const std::vector<int> before = lightSnapshot(map);
        map.marks.take();
        place(edit.x, edit.y, edit.z, edit.id);
        const std::set<QUADRON::SectionCoord> marked = map.marks.take();
        const std::vector<int> after = lightSnapshot(map);
        // The block and each cell whose light changed, marked one at a time.
        QUADRON::SectionDirtyRecorder byCell;
        byCell.markBlockDirty({edit.x, edit.y, edit.z});
        std::size_t i = 0;
        for (int type = 0; type < ChunkClient::kLightTypes; ++type)
            for (int x = -16; x < 64; ++x)
                for (int z = -16; z < 64; ++z)
                    for (int y = 40; y < 112; ++y, ++i)
                        if (before[i] != after[i])
                            byCell.markBlockDirty({x, y, z});
        const std::set<QUADRON::SectionCoord> changed = byCell.take();
        EXPECT_TRUE(std::includes(marked.begin(), marked.end(), changed.begin(), changed.end()));
        EXPECT_EQ(marked, edit.marked);
        for (const int type : {Sky, R})
            ASSERT_EQ(oracle.firstDifference(type, oracle.solve(type)), "");
    }
}

// Flat ground below y 64 over the 5 x 5 chunks the oracle's box reaches, lit from darkness.
void storeFlatGround(ChunkTestMap& map)
{
    storeTerrain(map, -1, -1, 5, [](int, int y, int) { return y < 64 ? Stone : Air; });
    relightChunks(map, -1, -1, 5);
}

// A relight of one chunk, as the map's script asks for it, with no clearing before.
void relightChunk(ChunkTestMap& map, int cx, int cz) { map.chunk(cx, cz).recalculateLight(); }

TEST_F(LightFixture, ARelightShadesTheGroundUnderARoofAndLightsItAgainWhenTheRoofGoes)
{
    storeFlatGround(map);
    LightOracle oracle(map);
    const auto roofed = [](int x, int y, int z) -> std::uint32_t {
        if (y < 64 || (y == 90 && x >= 0 && x < 16 && z >= 0 && z < 16))
            return Stone;
        return Air;
    };
    const auto open = [](int, int y, int) { return y < 64 ? Stone : Air; };
    // By a chunk edit, and by block changes whose light updates are still pending.
    for (const bool byEdit : {true, false})
    {
        SCOPED_TRACE(byEdit ? "chunk edit" : "block changes");
        if (byEdit)
            editChunk(map, 0, 0, roofed);
        else
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    setBlock(map, x, 90, z, Stone);
        relightChunk(map, 0, 0);
        // Eight steps from the open column at x 16.
        EXPECT_EQ(lightAt(map, Sky, 8, 70, 8), 7);
        EXPECT_EQ(lightAt(map, Sky, 8, 89, 8), 7);
        EXPECT_EQ(lightAt(map, Sky, 15, 64, 8), 14);
        EXPECT_EQ(lightAt(map, Sky, 8, 91, 8), 15);
        apply(8, 8);
        ASSERT_EQ(oracle.firstDifference(Sky, oracle.solve(Sky)), "");

        editChunk(map, 0, 0, open);
        relightChunk(map, 0, 0);
        EXPECT_EQ(lightAt(map, Sky, 8, 70, 8), 15);
        EXPECT_EQ(map.chunk(0, 0).getHeight(8, 8), 64);
        ASSERT_EQ(oracle.firstDifference(Sky, oracle.solve(Sky)), "");
    }
}

// A sealed room across the border of two chunks, relit one chunk after the other: what
// each chunk's old light had spread into the other goes as well.
TEST_F(LightFixture, ARelightTakesBackTheLightItsChunkSpreadIntoTheNextOne)
{
    storeFlatGround(map);
    LightOracle oracle(map);
    const auto room = [](int x, int y, int z) -> std::uint32_t {
        const bool inside = x >= 8 && x < 24 && z >= 4 && z < 12 && y >= 64 && y < 80;
        const bool shell = x >= 7 && x < 25 && z >= 3 && z < 13 && y >= 64 && y < 81;
        return y < 64 || (shell && !inside) ? Stone : Air;
    };
    editChunk(map, 0, 0, room);
    editChunk(map, 1, 0, room);
    relightChunk(map, 0, 0);
    relightChunk(map, 1, 0);
    for (const int x : {8, 15, 16, 23})
        EXPECT_EQ(lightAt(map, Sky, x, 70, 8), 0) << x;
    EXPECT_EQ(oracle.firstDifference(Sky, oracle.solve(Sky)), "");
}

TEST_F(LightFixture, ARelightTakesAwayTheLightOfAnEmitterItsChunkNoLongerHolds)
{
    storeFlatGround(map);
    LightOracle oracle(map);
    const auto ground = [](int, int y, int) { return y < 64 ? Stone : Air; };
    editChunk(map, 0, 0, [&](int x, int y, int z) { return x == 14 && y == 70 && z == 8 ? Lamp : ground(x, y, z); });
    relightChunk(map, 0, 0);
    place(20, 70, 8, Lamp2);
    ASSERT_EQ(lightAt(map, R, 17, 70, 8), 11);
    ASSERT_EQ(lightAt(map, R, 5, 70, 8), 5);

    editChunk(map, 0, 0, ground);
    relightChunk(map, 0, 0);
    // Only the other emitter's light is left, on both sides of the border.
    EXPECT_EQ(lightAt(map, R, 14, 70, 8), 4);
    EXPECT_EQ(lightAt(map, R, 17, 70, 8), 7);
    EXPECT_EQ(lightAt(map, R, 5, 70, 8), 0);
    EXPECT_EQ(oracle.firstDifference(R, oracle.solve(R)), "");
    EXPECT_EQ(oracle.firstDifference(Sky, oracle.solve(Sky)), "");
}

TEST_F(LightFixture, ClearingTheLastBlocksOfAChunkRelightsIt)
{
    const auto roof = [](int x, int y, int z) { return y == 100 && x >= 0 && x < 16 && z >= 0 && z < 16 ? Stone : Air; };
    storeTerrain(map, 0, 0, 1, roof);
    relightChunks(map, -1, -1, 3);
    ASSERT_EQ(lightAt(map, Sky, 8, 50, 8), 7);
    editChunk(map, 0, 0, [](int, int, int) { return Air; });
    // The edits committed, as a save does: the chunk holds no section data at all, nor do
    // the four beside it.
    ChunkClient& chunk = map.chunk(0, 0);
    chunk.applySections();
    ASSERT_FALSE(chunk.hasAnyData());
    relightChunk(map, 0, 0);
    EXPECT_EQ(chunk.getHeight(8, 8), 0);
    EXPECT_EQ(lightAt(map, Sky, 8, 50, 8), 15);
    EXPECT_EQ(lightAt(map, Sky, 15, 0, 15), 15);
    // Open sky everywhere is the default: no array is left.
    for (int s = 0; s < 16; ++s)
        EXPECT_TRUE(chunk.getLightArray(Sky, s) == nullptr) << s;
}
}
}
