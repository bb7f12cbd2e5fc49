/*
 * Checks how a meshed surface becomes packed render vertices, first through the small packing and
 * material functions and then through build_render_vertices, which combines them. The combined
 * tests recompute most expected values with those same functions, so the fixed numbers in the
 * earlier tests are what pin down the encodings. A block needs its mesh offset set and its type
 * channel saved before records are built, because noise depends on the block's offset and
 * materials on its kept types. A damaged surface must give one logged error and no records.
 */
#include "logic/voxel/terrain/TerrainVertexData.h"

#include "engine/log/LogConfig.h"
#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/terrain/VoxelMeshBlock.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"
#include "logic/voxel/meshers/VoxelVertexPacking.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <memory>

namespace QUADRON
{
namespace
{
using TerrainVertexDataTest = VoxelPoolFixture;
using ZEPH::Vector3;
using ZEPH::Vector3i;

// A block at (1, 0, 0) whose kept 20³ type area is set voxel by voxel (or left single-valued).
std::unique_ptr<VoxelMeshBlock> blockWithTypes(const std::function<void(VoxelBuffer&)>& fill)
{
    ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
    // 20 is the block size 16 plus a border of 2 voxels on each side. The mesh offset of -2 set
    // below takes that border off again, so buffer position (2, 2, 2) lands on the block's origin.
    voxels->create(20, 20, 20);
    // The types must be written before the save, since the block keeps a copy and does not see
    // later edits.
    fill(*voxels);
    std::unique_ptr<VoxelMeshBlock> block(VoxelMeshBlock::create(Vector3i(1, 0, 0), 16, 0));
    block->m_meshOffset = Vector3(-2.0f);
    block->saveTypeChannelWithPadding(voxels);
    return block;
}

TEST_F(TerrainVertexDataTest, PositionsAndNormalsPack)
{
    // The range 0 to 20 is spread over 0 to 65535 and the fraction is dropped: 19.999 / 20 * 65535
    // is about 65531.7, stored as 65531.
    EXPECT_EQ(pack_position_coordinate(19.999f), 65531);
    EXPECT_EQ(pack_position_coordinate(0.0f), 0);
    EXPECT_EQ(pack_position_coordinate(20.0f), 65535);
    // Outside the area the low 16 bits are kept.
    EXPECT_EQ(pack_position_coordinate(-1.0f), static_cast<std::uint16_t>(-3276));
    // NaN has no integer value to convert to, so it needs a fixed result of its own.
    EXPECT_EQ(pack_position_coordinate(std::nanf("")), 0);
    // A component from -1 to 1 is spread over 0 to 255 with the fraction dropped, so 0 gives 127.5
    // and is stored as 127. The normal of length 2 must end at 255 and not wrap round.
    struct Case
    {
        Vector3 normal;
        std::array<std::uint8_t, 3> packed;
    } cases[] = {
        {{0, 0, 0}, {127, 127, 127}},
        {{0, 2, 0}, {127, 255, 127}},
        {{-1, 0, 0}, {0, 127, 127}},
        {{0, 0, 1}, {127, 127, 255}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.normal.x << ' ' << test.normal.y << ' ' << test.normal.z);
        EXPECT_EQ(pack_normal(test.normal), test.packed);
    }
}

TEST_F(TerrainVertexDataTest, DirectionIndexReadsTheComponentSigns)
{
    // The zero vector and (1, 0, 0) share index 0, so an index cannot be turned back into one
    // direction. (0.00005, 1, 0) gives 2 while (0.5, 0.5, 0) gives 6, although the signs are the
    // same: a component that close to 0 does not count as positive.
    struct Case
    {
        Vector3 v;
        std::uint8_t index;
    } cases[] = {
        {{0, 0, 0}, 0},        {{0.00005f, 1, 0}, 2}, {{0.5f, 0.5f, 0}, 6}, {{-1, -1, -1}, 25},
        {{1, 0, 0}, 0},        {{0, 0, -3}, 5},       {{0, -1, 1}, 16},     {{1, 1, 1}, 18},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.v.x << ' ' << test.v.y << ' ' << test.v.z);
        EXPECT_EQ(direction_index(test.v), test.index);
    }
}

TEST_F(TerrainVertexDataTest, VertexNoiseAndSlopeMaterials)
{
    // -0.0 equals 0.0 but has different bits. Noise taken from the raw bits would differ between
    // two vertices at the same place, so both zeros must give the same value.
    EXPECT_EQ(vertex_noise(Vector3(0, 0, 0)), 97);
    EXPECT_EQ(vertex_noise(Vector3(-0.0f, 0, 0)), 97);
    EXPECT_EQ(vertex_noise(Vector3(0, -0.0f, -0.0f)), 97);
    EXPECT_NE(vertex_noise(Vector3(1, 0, 0)), vertex_noise(Vector3(0, 1, 0)));

    // Material 1 is replaced on either side of the limit, by 2 at a normal y of 0.65 and by 21
    // just above it. Material 16 changes only on the slope, to 10, and 7 and 255 pass through
    // unchanged.
    struct Case
    {
        float ny;
        std::uint8_t material;
        std::uint8_t result;
    } cases[] = {
        {0.65f, 1, 2}, {0.66f, 1, 21}, {0.65f, 16, 10}, {0.9f, 16, 16}, {0.9f, 7, 7}, {-1.0f, 255, 255},
    };
    for (const Case& test : cases)
    {
        // The cast makes the trace print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << test.ny << ' ' << int(test.material));
        EXPECT_EQ(slope_material(Vector3(0, test.ny, 0.76f), test.material), test.result);
    }
}

TEST_F(TerrainVertexDataTest, PickMaterialVotesByNearness)
{
    // The eight voxels around p vote by weight. On each axis the lower voxel weighs the fraction
    // and the upper one the rest: at x = 5.8 voxel 5, of type 2, gets 0.8 and voxel 6, of type 5,
    // gets 0.2, so 2 wins. Outside the kept area the answer is 0 even if the block holds a single
    // type, and 1e30, too large for an int voxel index, must end there too.
    struct Case
    {
        const char* name;
        std::function<void(VoxelBuffer&)> fill;
        Vector3 p;
        std::uint8_t material;
    } cases[] = {
        // Every fraction is 0: voxel (6, 6, 6) weighs 1, the seven others 0.
        {"the upper voxel weighs the whole", [](VoxelBuffer& v) {
             v.fill_box(4, Vector3i(0), Vector3i(20), 0);
             v.put_voxel(9, 6, 6, 6, 0);
         }, {5, 5, 5}, 9},
        {"one type everywhere", [](VoxelBuffer& v) { v.fill(7, 0); }, {5.3f, 2.5f, 11.9f}, 7},
        // Its zero-weight entry wins over the entries not filled by its larger type.
        {"the only non-zero voxel", [](VoxelBuffer& v) { v.put_voxel(8, 5, 5, 5, 0); }, {5, 5, 5}, 8},
        {"nearer the fraction's side", [](VoxelBuffer& v) {
             v.fill_box(2, Vector3i(0), Vector3i(6, 20, 20), 0);
             v.fill_box(5, Vector3i(6, 0, 0), Vector3i(20), 0);
         }, {5.8f, 3, 3}, 2},
        {"all outside the kept area", [](VoxelBuffer& v) { v.fill(7, 0); }, {-3, 5, 5}, 0},
        {"all of type 0", [](VoxelBuffer&) {}, {5, 5, 5}, 0},
        {"far away", [](VoxelBuffer& v) { v.fill(7, 0); }, {1e30f, 5, 5}, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto block = blockWithTypes(test.fill);
        EXPECT_EQ(pick_material(*block, test.p), test.material);
    }
}

TEST_F(TerrainVertexDataTest, RenderVerticesCarryAllThreeCornersOfTheirTriangle)
{
    // The types change at x = 10, so vertices 0 and 2 below pick type 1 and vertices 1 and 3 pick
    // type 7. Vertex 3 lies at x = 19.999, where the upper neighbour, voxel 20, is already outside
    // the kept area.
    auto block = blockWithTypes([](VoxelBuffer& v) {
        v.fill_box(1, Vector3i(0), Vector3i(20), 0);
        v.fill_box(7, Vector3i(10, 0, 0), Vector3i(20), 0);
    });
    VoxelMeshSurface surface;
    surface.positions = {{2.5f, 3.5f, 4.5f}, {12.5f, 3.5f, 4.5f}, {2.5f, 3.5f, 5.5f}, {19.999f, 0.0f, 1.0f}};
    surface.normals = {{0, 1, 0}, {0, 1, 0}, {0, 0.5f, 0}, {-1, -1, -1}};

    // Two indices do not make a triangle, so there is nothing to build.
    surface.indices = {0, 1};
    EXPECT_TRUE(build_render_vertices(*block, surface).empty());

    // The second triangle uses vertices 2 and 1 again in other corner places, so a record depends
    // on its triangle and not just on its vertex.
    surface.indices = {0, 1, 2, 3, 2, 1};
    const auto records = build_render_vertices(*block, surface);
    ASSERT_EQ(records.size(), 6u);
    // Block origin (16, 0, 0) plus the mesh offset of -2. Noise is taken from this shifted
    // position, while the packed position stays relative to the buffer.
    const Vector3 base(14.0f, -2.0f, -2.0f);
    for (std::size_t r = 0; r < records.size(); ++r)
    {
        SCOPED_TRACE(r);
        const TerrainVertexDataInfo& record = records[r];
        const std::size_t t = r / 3;
        const std::size_t v = static_cast<std::size_t>(surface.indices[r]);
        EXPECT_EQ(record.corner, r % 3);
        EXPECT_EQ(record.position[0], pack_position_coordinate(surface.positions[v].x));
        EXPECT_EQ(record.position[1], pack_position_coordinate(surface.positions[v].y));
        EXPECT_EQ(record.position[2], pack_position_coordinate(surface.positions[v].z));
        const auto normal = pack_normal(surface.normals[v]);
        // Copied into vectors because comparing plain arrays would compare their addresses.
        EXPECT_EQ(std::vector<std::uint8_t>(record.normal, record.normal + 3), std::vector<std::uint8_t>(normal.begin(), normal.end()));
        const std::uint8_t noise[3] = {record.noise0, record.noise1, record.noise2};
        // These values belong to the whole triangle, so its three records must hold the same ones
        // in the same corner order.
        for (std::size_t c = 0; c < 3; ++c)
        {
            const std::size_t corner = static_cast<std::size_t>(surface.indices[3 * t + c]);
            EXPECT_EQ(record.directions[c], direction_index(surface.normals[corner]));
            EXPECT_EQ(noise[c], vertex_noise(base + surface.positions[corner]));
        }
    }
    // Grass under a normal steeper than 0.65 up becomes 21, else 2 (the normal is read as
    // stored, so the short (0, 0.5, 0) counts as a slope); material 7 stays.
    const std::uint8_t first[3] = {21, 7, 2};
    EXPECT_EQ(std::vector<std::uint8_t>(records[0].materials, records[0].materials + 3), std::vector<std::uint8_t>(first, first + 3));
    EXPECT_EQ(records[3].materials[0], 7);
    // Record 4 is vertex 2, but slot 0 describes the first corner of its triangle, vertex 3, whose
    // normal (-1, -1, -1) has index 25.
    EXPECT_EQ(records[4].directions[0], 25);
    EXPECT_EQ(records[3].position[0], 65531);
}

// Mesher surfaces of hills hold sharp vertices as copies of one position with normals of their
// own: every record still carries what its corner's own position and normal give.
TEST_F(TerrainVertexDataTest, RenderVerticesOfMeshedHillsFollowEachCorner)
{
    VoxelMesherSurfaceNets mesher;
    for (const float offset : {0.0f, 16.0f, 40.0f})
    {
        SCOPED_TRACE(offset);
        const ZEPH::Ref<VoxelBuffer> voxels =
            makeField([offset](int x, int y, int z) { return hillsVoxel(x, y, z, offset); });
        std::unique_ptr<VoxelMeshBlock> block(VoxelMeshBlock::create(Vector3i(2, 0, 1), 16, 0));
        block->m_meshOffset = Vector3(-2.0f);
        block->saveTypeChannelWithPadding(voxels);
        std::vector<VoxelMeshSurface> output;
        mesher.build(output, {*voxels, 0});
        ASSERT_FALSE(output.empty());
        // Position (2, 0, 1) times 16, with the mesh offset of -2 added on each axis.
        const Vector3 base(32.0f - 2.0f, -2.0f, 16.0f - 2.0f);
        std::size_t copies = 0;
        for (const VoxelMeshSurface& surface : output)
        {
            // Counts repeated positions by exact float equality. The old count is tested before it
            // goes up, so a position held by three vertices adds 2 to copies.
            std::map<std::tuple<float, float, float>, int> uses;
            for (const Vector3& p : surface.positions)
                copies += uses[{p.x, p.y, p.z}]++ > 0 ? 1 : 0;
            const auto records = build_render_vertices(*block, surface);
            ASSERT_EQ(records.size(), surface.indices.size());
            for (std::size_t r = 0; r < records.size(); ++r)
            {
                // Index of the triangle's first corner, not the triangle's number: record 7 gives
                // 6.
                const std::size_t t = r / 3 * 3;
                // Value-initialised because the comparison below covers every byte of the struct,
                // including anything not assigned here.
                TerrainVertexDataInfo expected{};
                const std::size_t own = static_cast<std::size_t>(surface.indices[r]);
                for (int axis = 0; axis < 3; ++axis)
                    expected.position[axis] = pack_position_coordinate(surface.positions[own][axis]);
                expected.corner = static_cast<std::uint16_t>(r % 3);
                const auto normal = pack_normal(surface.normals[own]);
                std::memcpy(expected.normal, normal.data(), 3);
                std::uint8_t noise[3];
                for (std::size_t c = 0; c < 3; ++c)
                {
                    const std::size_t v = static_cast<std::size_t>(surface.indices[t + c]);
                    expected.materials[c] =
                        slope_material(surface.normals[v], pick_material(*block, surface.positions[v]));
                    expected.directions[c] = direction_index(surface.normals[v]);
                    noise[c] = vertex_noise(base + surface.positions[v]);
                }
                expected.noise0 = noise[0];
                expected.noise1 = noise[1];
                expected.noise2 = noise[2];
                ASSERT_EQ(std::memcmp(&records[r], &expected, sizeof expected), 0) << "record " << r;
            }
        }
        // The case the records must survive: positions met more than once.
        EXPECT_GT(copies, 100u);
    }
}

TEST_F(TerrainVertexDataTest, ADamagedSurfaceGivesAnErrorAndNoVertices)
{
    auto block = blockWithTypes([](VoxelBuffer& v) { v.fill(1, 0); });
    // With three positions the valid indices are 0 to 2, so 3 is the first one too many. In the
    // last case the indices are valid, but vertex 2 would have no normal to read.
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> indices;
        std::size_t normals;
        const char* error;
    } cases[] = {
        {"index past the positions", {0, 1, 3}, 3, "build_render_vertices: index 3 outside the 3 positions"},
        {"negative index", {0, -1, 2}, 3, "build_render_vertices: index -1 outside the 3 positions"},
        {"normals short", {0, 1, 2}, 2, "build_render_vertices: 2 normals for 3 positions"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        VoxelMeshSurface surface;
        surface.positions = {{1, 1, 1}, {2, 1, 1}, {1, 1, 2}};
        surface.normals.assign(test.normals, Vector3(0, 1, 0));
        surface.indices = test.indices;
        ZEPH::MessageRecorder recorder;
        EXPECT_TRUE(build_render_vertices(*block, surface).empty());
        const auto messages = recorder.messages();
        // Stops here on a wrong count, since messages[0] is read next.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
        EXPECT_EQ(messages[0].text, test.error);
    }
}
}
}
