/*
 * Builds small voxel blocks from field functions, meshes them with VoxelMesherSurfaceNets and
 * checks the surfaces that come out. Floors, planes and a sphere have positions and normals known
 * beforehand, while irregular blocks are held to recorded counts and digests. The helpers read
 * triangles through the index list, so corners and winding can be compared whether or not vertices
 * are shared. The plain floor is the common yardstick: 17 by 17 vertices and 16 by 16 quads of two
 * triangles, hence the 289 and 512 in several tests. Refused input is checked through the recorded
 * log as well as the output.
 */
#include "logic/voxel/meshers/VoxelMesherSurfaceNets.h"

#include "engine/log/LogConfig.h"
#include "tests/engine/log/MessageRecorder.h"
#include "tests/logic/voxel/VoxelPoolFixture.h"
#include "tests/logic/voxel/meshers/SurfaceNetsFields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace QUADRON
{
namespace
{
using VoxelMesherSurfaceNetsTest = VoxelPoolFixture;
using ZEPH::Vector3;

// Meshes with a mesher of its own, so no state passes from one call to the next. The surfaces are
// returned by value, and a caller may pass a buffer that lives only for the calling expression.
std::vector<VoxelMeshSurface> mesh(const VoxelBuffer& voxels, std::int32_t lod = 0)
{
    VoxelMesherSurfaceNets mesher;
    std::vector<VoxelMeshSurface> output;
    mesher.build(output, {voxels, lod});
    return output;
}

// Goes through the index list: corner 1 of triangle 2 is the position named by indices[7]. Nothing
// is range-checked here, so t must stay below triangleCount(s) and c below 3.
Vector3 corner(const VoxelMeshSurface& s, std::size_t t, std::size_t c)
{
    return s.positions[static_cast<std::size_t>(s.indices[3 * t + c])];
}

// Cross product of the two edges leaving corner 0. It is not normalised (its length is twice the
// triangle's area), so callers use only the sign of its dot product with a normal.
Vector3 windingNormal(const VoxelMeshSurface& s, std::size_t t)
{
    return (corner(s, t, 1) - corner(s, t, 0)).cross(corner(s, t, 2) - corner(s, t, 0));
}

std::size_t triangleCount(const VoxelMeshSurface& s)
{
    return s.indices.size() / 3;
}

// The using-declarations put the two setters in a public section, which lets the test call them
// directly.
class PaddingProbe : public VoxelMesherSurfaceNets
{
public:
    using VoxelMesher::set_maximum_padding;
    using VoxelMesher::set_minimum_padding;
};

// The second pair of getter checks comes after the throws on purpose: a refused value must leave
// the padding at 2, not half applied. The clone has to be a separate object of the surface-nets
// type with the same minimum padding.
TEST_F(VoxelMesherSurfaceNetsTest, PaddingsAreTwoAndANegativeOneIsRefused)
{
    PaddingProbe mesher;
    EXPECT_EQ(mesher.get_minimum_padding(), 2);
    EXPECT_EQ(mesher.get_maximum_padding(), 2);
    EXPECT_THROW(mesher.set_minimum_padding(-1), std::invalid_argument);
    EXPECT_THROW(mesher.set_maximum_padding(-3), std::invalid_argument);
    EXPECT_EQ(mesher.get_minimum_padding(), 2);
    EXPECT_EQ(mesher.get_maximum_padding(), 2);
    ZEPH::Ref<VoxelMesher> clone = mesher.clone_mesher();
    ASSERT_NE(dynamic_cast<VoxelMesherSurfaceNets*>(clone.get()), nullptr);
    EXPECT_NE(clone.get(), &mesher);
    EXPECT_EQ(clone->get_minimum_padding(), 2);
}

// Every vertex of the floor, one per interior cell at the crossing of the stored -0.5.
void expectFloorOfPlainVertices(const std::vector<VoxelMeshSurface>& output)
{
    // A failed ASSERT returns from this helper alone, and the calling test carries on with its
    // next check. The function has to return void for the macro to compile.
    ASSERT_EQ(output.size(), 1u);
    const VoxelMeshSurface& floor = output[0];
    EXPECT_EQ(floor.kind, VoxelMeshSurface::KIND_TERRAIN);
    ASSERT_EQ(floor.positions.size(), 289u);
    EXPECT_EQ(triangleCount(floor), 512u);
    // Gathers the cell of each vertex. With 289 vertices, 289 different cells and both cell
    // coordinates within 1 to 17, each of the 17 * 17 cells must hold exactly one vertex.
    std::set<std::pair<int, int>> cells;
    for (std::size_t v = 0; v < floor.positions.size(); ++v)
    {
        const Vector3& p = floor.positions[v];
        const int i = static_cast<int>(std::floor(p.x));
        const int k = static_cast<int>(std::floor(p.z));
        EXPECT_FLOAT_EQ(p.x, static_cast<float>(i) + 0.5f);
        // 9.503937 is 9 + 64/127: the -0.5 comes back from storage as about -0.503937, and the
        // vertex lies that far above voxel 9. Writing 9.5 here would miss the tolerance.
        EXPECT_NEAR(p.y, 9.503937f, 1e-5f);
        EXPECT_FLOAT_EQ(p.z, static_cast<float>(k) + 0.5f);
        EXPECT_TRUE(i >= 1 && i <= 17 && k >= 1 && k <= 17) << i << ", " << k;
        cells.insert({i, k});
        EXPECT_EQ(floor.normals[v], Vector3(0, 1, 0));
    }
    EXPECT_EQ(cells.size(), 289u);
}

TEST_F(VoxelMesherSurfaceNetsTest, TheCasesOfOnePaddedBlock)
{
    // One row of the table. The buffer is made by a function rather than stored, so it is built
    // inside the loop, after the row's message recorder has started. A null error means that the
    // build must log nothing.
    struct Case
    {
        const char* name;
        std::function<ZEPH::Ref<VoxelBuffer>()> voxels;
        std::int32_t lod;
        const char* error;
        std::function<void(const std::vector<VoxelMeshSurface>&)> check;
    };
    const auto nothing = [](const std::vector<VoxelMeshSurface>& output) { EXPECT_TRUE(output.empty()); };
    // LOD 4 passes while 5 and -1 are refused, which pins both ends of the accepted range. Rows
    // that give no surface differ in the log: type 0, 16-bit distances and a surface without a
    // change of material are passed over silently, whereas a refused LOD or a block 2 voxels a
    // side gives one error with the exact text shown.
    const Case cases[] = {
        {"type 0 everywhere", [] { return makeFloor([](int, int) { return std::uint8_t{0}; }); }, 0, nullptr, nothing},
        {"16-bit distances",
         [] {
             ZEPH::Ref<VoxelBuffer> voxels(new VoxelBuffer());
             voxels->set_channel_depth(VoxelBuffer::DISTANCE_CHANNEL, VoxelBuffer::DEPTH_16);
             voxels->create(20, 20, 20);
             // Type and distance are filled over the same box, so the block does hold material
             // with a boundary; the empty result is not due to an empty buffer.
             voxels->fill_box(1, ZEPH::Vector3i(0), ZEPH::Vector3i(20, 10, 20), VoxelBuffer::TYPE_CHANNEL);
             voxels->fill_box(10000, ZEPH::Vector3i(0), ZEPH::Vector3i(20, 10, 20), VoxelBuffer::DISTANCE_CHANNEL);
             return voxels;
         },
         0, nullptr, nothing},
        {"LOD 5", [] { return makeFloor([](int, int) { return std::uint8_t{1}; }); }, 5,
         "VoxelMesherSurfaceNets::build input.lod (= 5) not support", nothing},
        {"LOD -1", [] { return makeFloor([](int, int) { return std::uint8_t{1}; }); }, -1,
         "VoxelMesherSurfaceNets::build input.lod (= -1) not support", nothing},
        {"floor of material 1", [] { return makeFloor([](int, int) { return std::uint8_t{1}; }); }, 4, nullptr,
         expectFloorOfPlainVertices},
        // Another material wins over jitter.
        {"floor of materials 6 and 1", [] { return makeFloor([](int x, int z) { return std::uint8_t((x + z) % 2 ? 6 : 1); }); },
         0, nullptr, expectFloorOfPlainVertices},
        // Solid material on both sides of the distance's sign change: no cell has a vertex, so
        // every quad of the crossing edges lacks its ring and is left out.
        {"material everywhere, the surface only in the distances",
         [] {
             // Type 1 fills the whole block while the distance goes from -0.5 at y = 9 to 1.0 at y
             // = 10, so the sign change has no change of material to go with it.
             return makeField([](int, int y, int) { return FieldVoxel{1, y <= 9 ? -0.5f : 1.0f}; });
         },
         0, nullptr, nothing},
        {"too small a buffer", [] { return makeField([](int, int, int) { return FieldVoxel{1, -1.0f}; }, 2); }, 0,
         "VoxelMesherSurfaceNets::build_internal_with_water block_size (= (2, 2, 2)) too small, not support.", nothing},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A new recorder for each row keeps the messages of one case out of the count of the next.
        ZEPH::MessageRecorder recorder;
        auto voxels = test.voxels();
        std::vector<VoxelMeshSurface> output;
        VoxelMesherSurfaceNets mesher;
        mesher.build(output, {*voxels, test.lod});
        test.check(output);
        const auto messages = recorder.messages();
        // Has to be an ASSERT, because messages[0] is read below and would be out of range if the
        // expected error had not been logged.
        ASSERT_EQ(messages.size(), test.error != nullptr ? 1u : 0u);
        if (test.error != nullptr)
        {
            EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
            EXPECT_EQ(messages[0].text, test.error);
        }
    }
}

TEST_F(VoxelMesherSurfaceNetsTest, ARefusedLodLeavesTheOutputAsItWas)
{
    auto voxels = makeFloor([](int, int) { return std::uint8_t{1}; });
    // One surface with a single known vertex stands in the output before the build, so both
    // clearing the list and adding to it would show.
    std::vector<VoxelMeshSurface> output(1);
    output[0].positions.push_back(Vector3(1, 2, 3));
    VoxelMesherSurfaceNets mesher;
    mesher.build(output, {*voxels, 5});
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].positions, std::vector<Vector3>{Vector3(1, 2, 3)});
    // A good build appends after what is there.
    mesher.build(output, {*voxels, 0});
    // The new floor must be at index 1, behind the surface that was there. A caller that reuses a
    // vector for separate meshes has to empty it itself.
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[1].positions.size(), 289u);
}

// Fixed vertices sit at 0.8 of their cell and are not smooth: every use after the first is a
// vertex of its own with its triangle's normal.
TEST_F(VoxelMesherSurfaceNetsTest, FixedMaterialsPlaceVerticesAtEightTenthsAndRepeatThem)
{
    // The second pattern alternates 6 and 11 along x and along z: (1, 0) gives 3, odd, so 6, and
    // (1, 1) gives 4, even, so 11. A floor cell then touches both materials, and the expected 0.8
    // shows that material 11 decides the placement.
    const std::function<std::uint8_t(int, int)> materials[] = {
        [](int, int) { return std::uint8_t{11}; },
        [](int x, int z) { return std::uint8_t((x * 3 + z) % 2 ? 6 : 11); },
    };
    for (const auto& material : materials)
    {
        // The buffer made here is a temporary that lives until the whole expression ends, which is
        // long enough for the build inside mesh().
        const auto output = mesh(*makeFloor(material));
        ASSERT_EQ(output.size(), 1u);
        const VoxelMeshSurface& floor = output[0];
        EXPECT_EQ(triangleCount(floor), 512u);
        // No vertex is shared, so there is one for each index: 512 triangles give 1536 of both,
        // and the index list simply counts up from 0.
        ASSERT_EQ(floor.positions.size(), floor.indices.size());
        std::set<std::pair<int, int>> cells;
        for (std::size_t v = 0; v < floor.positions.size(); ++v)
        {
            const Vector3& p = floor.positions[v];
            EXPECT_EQ(floor.indices[v], static_cast<std::int32_t>(v));
            EXPECT_NEAR(p.x - std::floor(p.x), 0.8f, 1e-5f);
            EXPECT_NEAR(p.y, 9.8f, 1e-5f);
            EXPECT_NEAR(p.z - std::floor(p.z), 0.8f, 1e-5f);
            EXPECT_EQ(floor.normals[v], Vector3(0, 1, 0));
            // Truncation equals floor here because the coordinates are positive. The 1536 vertices
            // must fall back onto the same 289 cells that the smooth floor has.
            cells.insert({static_cast<int>(p.x), static_cast<int>(p.z)});
        }
        EXPECT_EQ(cells.size(), 289u);
    }
}

TEST_F(VoxelMesherSurfaceNetsTest, AQuadHalfInWaterPutsItsDryHalfInTheTerrainInBothWindings)
{
    // A pool of water on the floor: the cells around it have water corners.
    auto voxels = makeField([](int x, int y, int z) {
        // The ground is tested first, so the pool can only occupy the layer at y = 10: a patch of
        // 3 by 3 voxels of type 3, the material that yields the water surface here.
        if (y <= 9)
            return FieldVoxel{1, -0.5f};
        if (y == 10 && x >= 8 && x <= 10 && z >= 8 && z <= 10)
            return FieldVoxel{3, -0.5f};
        return FieldVoxel{0, 1.0f};
    });
    const auto output = mesh(*voxels);
    // The terrain surface comes before the water surface, and the two references below rely on
    // that order.
    ASSERT_EQ(output.size(), 2u);
    const VoxelMeshSurface& terrain = output[0];
    const VoxelMeshSurface& water = output[1];
    EXPECT_EQ(terrain.kind, VoxelMeshSurface::KIND_TERRAIN);
    EXPECT_EQ(water.kind, VoxelMeshSurface::KIND_WATER);
    ASSERT_GT(triangleCount(water), 0u);

    using Corners = std::tuple<float, float, float, float, float, float, float, float, float>;
    // Identifies a triangle by its nine coordinates in the given corner order, not by its indices,
    // since equal corners may be separate vertices. The comparison is exact, so two corners match
    // only when their floats are equal.
    const auto key = [](const VoxelMeshSurface& s, std::size_t t, std::size_t c0, std::size_t c1, std::size_t c2) {
        const Vector3 a = corner(s, t, c0), b = corner(s, t, c1), c = corner(s, t, c2);
        return Corners{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    };
    // Rotations of each triangle's corners, so a winding is found whatever corner comes first.
    std::map<Corners, std::size_t> windings;
    // A triangle A, B, C is entered as ABC, BCA and CAB. The opposite winding ACB is none of
    // these, so finding it later means that a second triangle covers the same corners facing the
    // other way.
    for (std::size_t t = 0; t < triangleCount(terrain); ++t)
    {
        windings[key(terrain, t, 0, 1, 2)] = t;
        windings[key(terrain, t, 1, 2, 0)] = t;
        windings[key(terrain, t, 2, 0, 1)] = t;
    }
    std::size_t twiceWound = 0;
    for (std::size_t t = 0; t < triangleCount(terrain); ++t)
    {
        // Corner order 0, 2, 1 is the reversed triangle. Most of a terrain has no such partner and
        // is skipped.
        if (windings.count(key(terrain, t, 0, 2, 1)) == 0)
            continue;
        ++twiceWound;
        // Its quad's other half is water: two of its corners lie on a water triangle.
        bool besideWater = false;
        for (std::size_t w = 0; w < triangleCount(water) && !besideWater; ++w)
        {
            // Counts equal corner pairs between one terrain triangle and one water triangle. Two
            // matches mean a common edge, which is how the two halves of a split quad meet.
            int shared = 0;
            for (std::size_t c = 0; c < 3; ++c)
                for (std::size_t d = 0; d < 3; ++d)
                    shared += corner(terrain, t, c) == corner(water, w, d) ? 1 : 0;
            besideWater = shared >= 2;
        }
        EXPECT_TRUE(besideWater) << t;
    }
    EXPECT_GT(twiceWound, 0u);
    // Triangles of opposite winding find each other, so they are counted in pairs. An odd total
    // would mean that a partner was missed or stored more than once.
    EXPECT_EQ(twiceWound % 2, 0u);
}

// The water surface marks each of its triangles that bounds a solid voxel. In a sea with no
// shore, the only surface is the water's: the marked triangles are its bed, the others its top
// at the crossing between the water's distance -0.5 at y = 8 and the air above.
TEST_F(VoxelMesherSurfaceNetsTest, TheWaterSurfaceMarksItsTrianglesOverTheGround)
{
    const auto sea = mesh(*makeField(seaVoxel));
    ASSERT_EQ(sea.size(), 1u);
    const VoxelMeshSurface& water = sea[0];
    EXPECT_EQ(water.kind, VoxelMeshSurface::KIND_WATER);
    // The marks run parallel to the triangles, one per triangle and not per vertex or index, so
    // boundsSolid[t] belongs to indices 3t to 3t + 2.
    ASSERT_EQ(water.boundsSolid.size(), triangleCount(water));
    std::size_t bed = 0;
    for (std::size_t t = 0; t < triangleCount(water); ++t)
    {
        SCOPED_TRACE(t);
        // Adding the mark itself counts the bed triangles as long as marks are 0 or 1.
        bed += water.boundsSolid[t];
        for (std::size_t c = 0; c < 3; ++c)
        {
            // Height separates the two groups: 8.503937 is 8 + 64/127, the stored -0.5 above voxel
            // 8, and the bed lies well below it, under 6.5.
            if (water.boundsSolid[t] != 0)
                EXPECT_LT(corner(water, t, c).y, 6.5f);
            else
                EXPECT_NEAR(corner(water, t, c).y, 8.503937f, 1e-4f);
        }
    }
    // Both groups must occur. Without these two lines, a mesher that marked nothing, or marked
    // everything, could leave one branch of the loop untried.
    EXPECT_GT(bed, 0u);
    EXPECT_LT(bed, triangleCount(water));

    // Beside a shore the marks come with the water surface alone.
    const auto hills = mesh(*makeField([](int x, int y, int z) { return hillsVoxel(x, y, z); }));
    ASSERT_EQ(hills.size(), 2u);
    EXPECT_TRUE(hills[0].boundsSolid.empty());
    EXPECT_EQ(hills[1].boundsSolid.size(), triangleCount(hills[1]));
}

TEST_F(VoxelMesherSurfaceNetsTest, BuildsOfOneBufferAreIdentical)
{
    auto voxels = makeField([](int x, int y, int z) { return hillsVoxel(x, y, z); });
    // The same mesher builds twice, so working data left over from the first build would show up
    // in the second. The fresh mesher further down catches a first build that depended on the
    // state of its object.
    VoxelMesherSurfaceNets mesher;
    std::vector<VoxelMeshSurface> first;
    std::vector<VoxelMeshSurface> second;
    mesher.build(first, {*voxels, 0});
    mesher.build(second, {*voxels, 0});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(sameSurfaces(first, second));
    std::vector<VoxelMeshSurface> fresh;
    VoxelMesherSurfaceNets().build(fresh, {*voxels, 0});
    EXPECT_TRUE(sameSurfaces(first, fresh));
}

// FNV-1a over every byte a surface hands on, so a faster build can be held to the same mesh.
std::uint64_t meshDigest(const std::vector<VoxelMeshSurface>& output)
{
    // The 64-bit FNV-1a offset basis. With no surfaces nothing is mixed in and this value is
    // returned as it is, which is why the all-solid and all-empty blocks below expect
    // 0xCBF29CE484222325.
    std::uint64_t h = 0xCBF29CE484222325ull;
    const auto mix = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // The xor comes before the multiplication, as FNV-1a requires, and the unsigned product
        // wraps. Raw bytes are hashed, so even 0.0 and -0.0 give different digests.
        for (std::size_t i = 0; i < size; ++i)
            h = (h ^ bytes[i]) * 0x100000001B3ull;
    };
    for (const VoxelMeshSurface& s : output)
    {
        // Kind, positions, normals and indices go in by this order, surface after surface.
        // Changing the order, or the layout or width of these types, changes the digest although
        // the mesh is the same.
        mix(&s.kind, sizeof s.kind);
        mix(s.positions.data(), s.positions.size() * sizeof(Vector3));
        mix(s.normals.data(), s.normals.size() * sizeof(Vector3));
        mix(s.indices.data(), s.indices.size() * sizeof(std::int32_t));
    }
    return h;
}

// A small integer hash for the noisy block, independent of the mesher's own.
std::uint32_t noise(int x, int y, int z)
{
    // The products are signed and are converted only after the xor, so coordinates must stay
    // small: 25 * 83492791 = 2087319775 still fits a 32-bit int, 26 times it does not. The noisy
    // block is 20 a side and stays within that.
    std::uint32_t h = static_cast<std::uint32_t>(x * 73856093 ^ y * 19349663 ^ z * 83492791);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    return h ^ (h >> 15);
}

// The meshes of these blocks as the mesher made them when its digests were taken: vertex and
// triangle counts of each surface, then the digest of all their bytes.
TEST_F(VoxelMesherSurfaceNetsTest, MeshesStayByteForByteAsTheyWere)
{
    struct Case
    {
        const char* name;
        std::function<FieldVoxel(int, int, int)> field;
        std::vector<std::pair<std::size_t, std::size_t>> counts;
        std::uint64_t digest;
        // Voxels along each edge of the block. Rows that leave it out get 20.
        std::int32_t side = 20;
    };
    const Case cases[] = {
        {"flat", [](int, int y, int) { return y <= 9 ? FieldVoxel{1, -0.5f} : FieldVoxel{0, 1.0f}; }, {{289, 512}}, 0x3B6EB561C359B31Aull},
        {"noisy",
         [](int x, int y, int z) {
             // n % 255 gives 0 to 254, which maps to a distance from -1 to 1. The slope in y then
             // adds -0.8 at y = 0 and 0.72 at y = 19, making solids likelier lower down. Bits 8 to
             // 10 of the hash choose the material.
             const std::uint32_t n = noise(x, y, z);
             const std::uint8_t materials[8] = {1, 3, 6, 9, 11, 14, 20, 2};
             const float d = static_cast<float>(n % 255) / 127.0f - 1.0f + 0.08f * static_cast<float>(y - 10);
             return d <= 0.0f ? FieldVoxel{materials[(n >> 8) % 8], d} : FieldVoxel{0, std::min(d, 1.0f)};
         },
         {{7954, 4256}, {7708, 8654}}, 0xC0C189A7B75BC08Aull},
        {"all solid", [](int, int, int) { return FieldVoxel{1, -1.0f}; }, {}, 0xCBF29CE484222325ull},
        {"all empty", [](int, int, int) { return FieldVoxel{0, 1.0f}; }, {}, 0xCBF29CE484222325ull},
        {"material borders",
         [](int x, int y, int z) {
             // The ground rises in steps: x = 14, z = 10 gives 8 + 2 + 2 = 12. Materials change
             // every 4 voxels: x = 4, z = 4 gives entry (1 + 2) % 6 = 3, material 11. Because the
             // two step lengths differ from 4, borders of material and edges of height fall in
             // different places.
             const std::uint8_t materials[6] = {1, 6, 9, 11, 3, 20};
             const int ground = 8 + (x / 7) + (z / 5);
             return y <= ground ? FieldVoxel{materials[(x / 4 + 2 * (z / 4)) % 6], y == ground ? -0.4f : -1.0f}
                                : FieldVoxel{0, std::min(0.3f * static_cast<float>(y - ground), 1.0f)};
         },
         {{1159, 466}, {752, 1056}}, 0x81E1267A582250F1ull},
        {"hills", [](int x, int y, int z) { return hillsVoxel(x, y, z); }, {{1379, 666}, {473, 660}}, 0xB2FC44848A0E0260ull},
        {"hills moved", [](int x, int y, int z) { return hillsVoxel(x, y, z, 37.0f); }, {{1233, 666}, {463, 617}}, 0x42C9648982E28B46ull},
        // More than 64 cells along x, rows of y not a whole number of eights, flags to the end.
        {"hills, 67 a side", [](int x, int y, int z) { return hillsVoxel(x, y, z, 5.0f); },
         {{20469, 10272}, {7007, 10086}}, 0x5F97F0C44A619EDBull, 67},
    };
    // Shared by the rows on purpose, including the change from 20 to 67 voxels a side, so a digest
    // also fails if anything carries over from an earlier block.
    VoxelMesherSurfaceNets mesher;
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        std::vector<VoxelMeshSurface> output;
        mesher.build(output, {*makeField(test.field, test.side), 0});
        std::vector<std::pair<std::size_t, std::size_t>> counts;
        for (const VoxelMeshSurface& s : output)
            counts.emplace_back(s.positions.size(), triangleCount(s));
        // Compared before the digest and without stopping: when a mesh changes, the counts tell
        // whether its topology size changed or only its bytes.
        EXPECT_EQ(counts, test.counts);
        EXPECT_EQ(meshDigest(output), test.digest);
    }
}

// The geometry oracle: planes across each axis, solid on either side.
TEST_F(VoxelMesherSurfaceNetsTest, PlanesLieAtTheStoredDistanceWithThePlanesNormal)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // side is the sign of the outward normal: 1 puts the solid at coordinates up to 9, -1 puts
        // it at 10 and above. With three axes that makes six planes.
        for (float side : {1.0f, -1.0f})
        {
            SCOPED_TRACE(testing::Message() << "axis " << axis << " solid toward " << -side);
            // The boundary lies between voxels 9 and 10; the solid voxel next to it stores -0.3.
            auto voxels = makeField([&](int x, int y, int z) {
                const int c = axis == 0 ? x : (axis == 1 ? y : z);
                const bool solid = side > 0 ? c <= 9 : c >= 10;
                return solid ? FieldVoxel{1, -0.3f} : FieldVoxel{0, 0.7f};
            });
            // Reads back what the buffer really stores for -0.3, so rounding in storage does not
            // count as an error. Vector3i(9) is (9, 9, 9), which lies in the solid layer whichever
            // axis is under test.
            const float fraction = -voxels->voxel_at_f(ZEPH::Vector3i(side > 0 ? 9 : 10), VoxelBuffer::DISTANCE_CHANNEL);
            // Measured from the solid voxel toward the air: a fraction of about 0.3 gives 9.3
            // going up from 9 and 9.7 going down from 10.
            const float expected = side > 0 ? 9.0f + fraction : 10.0f - fraction;
            Vector3 normal(0.0f);
            normal[axis] = side;
            const auto output = mesh(*voxels);
            ASSERT_EQ(output.size(), 1u);
            const VoxelMeshSurface& plane = output[0];
            ASSERT_EQ(plane.positions.size(), 289u);
            for (std::size_t v = 0; v < plane.positions.size(); ++v)
            {
                ASSERT_NEAR(plane.positions[v][axis], expected, 1e-5f) << v;
                ASSERT_EQ(plane.normals[v], normal) << v;
            }
            // Triangles wind against their normals, so the dot product is negative. The strict
            // comparison also rejects a triangle of zero area, whose product would be 0.
            for (std::size_t t = 0; t < triangleCount(plane); ++t)
                ASSERT_LT(windingNormal(plane, t).dot(normal), 0.0f) << t;
        }
    }
}

TEST_F(VoxelMesherSurfaceNetsTest, ASphereIsMeshedOnItsSurfaceWithOutwardNormals)
{
    // Centre 10 and radius 6 keep the surface between 4 and 16 on each axis, inside the meshed
    // cells 1 to 17, so the sphere is not cut by the block's edge.
    const Vector3 centre(10.0f, 10.0f, 10.0f);
    constexpr float radius = 6.0f;
    auto voxels = makeField([&](int x, int y, int z) {
        const float d = Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)).distance(centre) - radius;
        return d <= 0.0f ? FieldVoxel{1, std::max(d, -1.0f)} : FieldVoxel{0, std::min(d, 1.0f)};
    });
    const auto output = mesh(*voxels);
    ASSERT_EQ(output.size(), 1u);
    const VoxelMeshSurface& sphere = output[0];
    // Ensures that the loops below have something to check; a nearly empty mesh would satisfy
    // them.
    ASSERT_GT(triangleCount(sphere), 100u);
    const float cos20 = std::cos(20.0f * 3.14159265f / 180.0f);
    for (std::size_t v = 0; v < sphere.positions.size(); ++v)
    {
        const Vector3 radial = sphere.positions[v] - centre;
        EXPECT_NEAR(radial.length(), radius, 0.35f) << v;
        EXPECT_GE(sphere.normals[v].dot(radial.normalisedCopy()), cos20) << v;
    }
    // The floor winds each triangle against its normals; so does every triangle here.
    for (std::size_t t = 0; t < triangleCount(sphere); ++t)
    {
        // The sum of the three corner normals serves as the facing of the triangle. Only its
        // direction matters, so it is not divided or normalised.
        const Vector3 n = sphere.normals[static_cast<std::size_t>(sphere.indices[3 * t])] +
                          sphere.normals[static_cast<std::size_t>(sphere.indices[3 * t + 1])] +
                          sphere.normals[static_cast<std::size_t>(sphere.indices[3 * t + 2])];
        EXPECT_LT(windingNormal(sphere, t).dot(n), 0.0f) << t;
    }
}

// Writes the floor's mesh for the area check (voxels.floor-area sums it with numpy): the
// vertex count, the triangle count, then "x y z" lines and "a b c" lines. The file goes where
// PELORIN_FLOOR_MESH says, else into the test's temporary folder.
TEST_F(VoxelMesherSurfaceNetsTest, WritesTheFloorMeshOut)
{
    const auto output = mesh(*makeFloor([](int, int) { return std::uint8_t{1}; }));
    ASSERT_EQ(output.size(), 1u);
    const VoxelMeshSurface& floor = output[0];
    const char* target = std::getenv("PELORIN_FLOOR_MESH");
    const char* tmp = std::getenv("TEST_TMPDIR");
    // PELORIN_FLOOR_MESH is a whole file path and wins; TEST_TMPDIR is only a folder, with /tmp as
    // its substitute, and gets the file name appended.
    const std::string path = target != nullptr ? target : std::string(tmp != nullptr ? tmp : "/tmp") + "/voxel-floor-mesh.txt";
    {
        std::ofstream file(path);
        ASSERT_TRUE(file.good()) << path;
        // Nine significant digits are enough to restore a 32-bit float exactly; the default of six
        // would shift the vertices that the area check sums.
        file.precision(9);
        file << floor.positions.size() << ' ' << triangleCount(floor) << '\n';
        for (const Vector3& p : floor.positions)
            file << p.x << ' ' << p.y << ' ' << p.z << '\n';
        for (std::size_t t = 0; t < triangleCount(floor); ++t)
            file << floor.indices[3 * t] << ' ' << floor.indices[3 * t + 1] << ' ' << floor.indices[3 * t + 2] << '\n';
    }
    std::ifstream back(path);
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    back >> vertices >> triangles;
    EXPECT_EQ(vertices, 289u);
    EXPECT_EQ(triangles, 512u);
    // Only the temporary file is removed. A file at a requested path has to outlive the test for
    // the area check to read.
    if (target == nullptr)
        std::remove(path.c_str());
}
}
}
