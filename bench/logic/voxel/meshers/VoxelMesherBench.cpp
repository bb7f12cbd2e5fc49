/*
 * Measures two surface-nets meshers over the same eight generated voxel blocks, and separately the
 * step that turns finished meshes into render vertices. A shared fixture makes the blocks before
 * timing starts, and the timed loops walk through them in turn, wrapping after the last. The plain
 * mesher works in two passes, first placing a vertex in the cells the surface crosses, then
 * joining those vertices into quads, so its second pass depends on the cell table left by the
 * first. Counters are reported as rates, which keeps the meshers comparable where they yield
 * different numbers of triangles.
 */
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/VoxelMemoryPool.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/terrain/TerrainVertexData.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

// Meshing 20³ padded blocks of rolling hills (grass, jittered rock, snapped stone, fixed
// blocks, water in the valleys) with our mesher, against a plain two-class surface-nets loop
// over the same arrays (one vertex a sign-changing cell at the mean of its edge crossings, two
// triangles a sign-changing edge, no normals); and the render records built from our meshes.
namespace
{
using QUADRON::VoxelBuffer;
using QUADRON::VoxelMeshSurface;
using ZEPH::Vector3;

constexpr int Blocks = 8;
constexpr int Side = 20;

struct HillBlocks
{
    HillBlocks()
    {
        QUADRON::VoxelMemoryPool::install(std::make_unique<QUADRON::VoxelMemoryPool>());
        for (int b = 0; b < Blocks; ++b)
            voxels.push_back(QUADRON::makeField(
                [b](int x, int y, int z) { return QUADRON::hillsVoxel(x, y, z, 16.0f * static_cast<float>(b)); }));
    }
    ~HillBlocks()
    {
        // Releases the buffers while the pool is still installed; left to member destruction, they
        // would go after it had been uninstalled.
        voxels.clear();
        QUADRON::VoxelMemoryPool::install(nullptr);
    }

    std::vector<ZEPH::Ref<VoxelBuffer>> voxels;
};

void surfaceNetsMesher(benchmark::State& state)
{
    HillBlocks hills;
    QUADRON::VoxelMesherSurfaceNets mesher;
    std::vector<VoxelMeshSurface> output;
    std::size_t triangles = 0;
    int block = 0;
    for (auto _ : state)
    {
        output.clear();
        mesher.build(output, {*hills.voxels[static_cast<std::size_t>(block)], 0});
        for (const VoxelMeshSurface& surface : output)
            triangles += surface.indices.size() / 3;
        block = (block + 1) % Blocks;
        benchmark::DoNotOptimize(output.data());
    }
    // kIsRate divides the sum by the elapsed time, so the row shows triangles per second.
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
}

// The textbook form: inside where the distance is negative.
class PlainSurfaceNets
{
public:
    // Expects a buffer of Side³ voxels whose distance channel has one byte a voxel. The results
    // stay in positions and indices until the next call, which clears them but keeps their
    // capacity.
    void build(const VoxelBuffer& voxels)
    {
        std::span<std::uint8_t> data;
        voxels.channel_data(VoxelBuffer::DISTANCE_CHANNEL, data);
        const std::uint8_t* d = data.data();
        constexpr std::size_t SX = Side;
        constexpr std::size_t SZ = Side * Side;
        // -1 marks a cell without a vertex; quad() tests for it.
        cellVertex.assign(Side * Side * Side, -1);
        positions.clear();
        indices.clear();
        // Steps in the array to a cell's corners, with y adjacent, x 20 apart and z 400 apart. The
        // order must match offsets: corner 2 is SX + 1 = 21 here and (1, 1, 0) there.
        const std::size_t corners[8] = {0, SX, SX + 1, 1, SZ, SZ + SX, SZ + SX + 1, SZ + 1};
        const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (int z = 0; z < Side - 1; ++z)
            for (int x = 0; x < Side - 1; ++x)
                for (int y = 0; y < Side - 1; ++y)
                {
                    const std::size_t i = static_cast<std::size_t>(y) + SX * (static_cast<std::size_t>(x) + Side * static_cast<std::size_t>(z));
                    float value[8];
                    unsigned inside = 0;
                    for (int c = 0; c < 8; ++c)
                    {
                        // Maps byte 127 to 0, byte 0 to about -1 and byte 254 to about 1.
                        value[c] = (static_cast<float>(d[i + corners[c]]) - 127.0f) * 0.007874016f;
                        // Zero counts as inside, which agrees with the <= 127 tests of the second
                        // pass. If the two differed, an edge could ask for cells that have no
                        // vertex.
                        inside |= (value[c] <= 0.0f ? 1u : 0u) << c;
                    }
                    // With all corners on one side there is no crossing; skipping here also keeps
                    // the later division by crossings from being by zero.
                    if (inside == 0 || inside == 255)
                        continue;
                    Vector3 p(0.0f);
                    int crossings = 0;
                    for (const auto& edge : edges)
                    {
                        const bool a = (inside >> edge[0]) & 1u;
                        const bool b = (inside >> edge[1]) & 1u;
                        if (a == b)
                            continue;
                        // One end is at most zero and the other above it, so the divisor is never
                        // zero. Ends of -0.25 and 0.75 give t = 0.25, a quarter of the way along.
                        const float t = value[edge[0]] / (value[edge[0]] - value[edge[1]]);
                        for (int k = 0; k < 3; ++k)
                            p[k] += static_cast<float>(offsets[edge[0]][k]) +
                                    t * static_cast<float>(offsets[edge[1]][k] - offsets[edge[0]][k]);
                        ++crossings;
                    }
                    // Taken before the push, the size is the index the new vertex will have.
                    cellVertex[i] = static_cast<std::int32_t>(positions.size());
                    positions.push_back(Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) +
                                        p / static_cast<float>(crossings));
                }
        // Starts at 1 because the quads reach back one cell, and stops at Side - 2 so that the
        // next voxel on each axis exists.
        for (int z = 1; z < Side - 1; ++z)
            for (int x = 1; x < Side - 1; ++x)
                for (int y = 1; y < Side - 1; ++y)
                {
                    const std::size_t i = static_cast<std::size_t>(y) + SX * (static_cast<std::size_t>(x) + Side * static_cast<std::size_t>(z));
                    const bool in = d[i] <= 127;
                    // A voxel handles its edges towards +x, +y and +z, so no edge is visited
                    // twice. The four cells passed are those sharing the edge.
                    if (in != (d[i + SX] <= 127))
                        quad(i - 1, i - 1 - SZ, i - SZ, i, in);
                    if (in != (d[i + 1] <= 127))
                        quad(i - SX, i - SX - SZ, i - SZ, i, !in);
                    if (in != (d[i + SZ] <= 127))
                        quad(i - SX, i - SX - 1, i - 1, i, in);
                }
    }

    std::vector<Vector3> positions;
    std::vector<std::int32_t> indices;

private:
    // Splits the quad along the q0 to q2 diagonal in both cases; flip changes only the winding.
    void quad(std::size_t q0, std::size_t q1, std::size_t q2, std::size_t q3, bool flip)
    {
        const std::int32_t r[4] = {cellVertex[q0], cellVertex[q1], cellVertex[q2], cellVertex[q3]};
        if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0)
            return;
        if (flip)
            indices.insert(indices.end(), {r[0], r[1], r[2], r[0], r[2], r[3]});
        else
            indices.insert(indices.end(), {r[0], r[2], r[1], r[0], r[3], r[2]});
    }

    std::vector<std::int32_t> cellVertex;
};

void plainTwoClassSurfaceNets(benchmark::State& state)
{
    HillBlocks hills;
    // Kept outside the loop so that its vectors reuse their memory from block to block.
    PlainSurfaceNets mesher;
    std::size_t triangles = 0;
    int block = 0;
    for (auto _ : state)
    {
        mesher.build(*hills.voxels[static_cast<std::size_t>(block)]);
        triangles += mesher.indices.size() / 3;
        block = (block + 1) % Blocks;
        benchmark::DoNotOptimize(mesher.indices.data());
    }
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
}

void terrainRenderVertices(benchmark::State& state)
{
    HillBlocks hills;
    QUADRON::VoxelMesherSurfaceNets mesher;
    std::vector<std::unique_ptr<QUADRON::VoxelMeshBlock>> blocks;
    std::vector<VoxelMeshSurface> surfaces;
    // Meshing and saving the type channel happen before the timed loop, so only the building of
    // vertices is measured.
    for (int b = 0; b < Blocks; ++b)
    {
        blocks.emplace_back(QUADRON::VoxelMeshBlock::create(ZEPH::Vector3i(b, 0, 0), 16, 0));
        // Matches the padding: 20 voxels a side are 16 plus two on either side.
        blocks.back()->m_meshOffset = Vector3(-2.0f);
        blocks.back()->saveTypeChannelWithPadding(hills.voxels[static_cast<std::size_t>(b)]);
        std::vector<VoxelMeshSurface> output;
        mesher.build(output, {*hills.voxels[static_cast<std::size_t>(b)], 0});
        // Keeps the first surface only; at() throws if the mesher returned none.
        surfaces.push_back(std::move(output.at(0)));
    }
    std::size_t records = 0;
    int block = 0;
    for (auto _ : state)
    {
        // The vector is made and destroyed within the iteration, so its allocation is part of the
        // time.
        const auto vertices = QUADRON::build_render_vertices(*blocks[static_cast<std::size_t>(block)],
                                                             surfaces[static_cast<std::size_t>(block)]);
        records += vertices.size();
        block = (block + 1) % Blocks;
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["records"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}

BENCHMARK(surfaceNetsMesher);
BENCHMARK(plainTwoClassSurfaceNets);
BENCHMARK(terrainRenderVertices);
}
