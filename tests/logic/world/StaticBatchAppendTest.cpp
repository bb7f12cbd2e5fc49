/*
 * Checks how parts and whole models are appended to static batches: vertex placement, index
 * offsets, packed normals and colours, uv scaling, size limits and atlas mapping. Part tests build
 * a Surface and hand its pointer-filled input to appendPart; model tests have the MeshPartAppend
 * fixture build entities for appendMeshPart. The last test goes through StaticBatchManager, which
 * finds or opens a batch by key and distance. Uvs are mapped into the atlas in a separate step,
 * after the parts have been gathered.
 */
#include "engine/image/PixelFormat.h"
#include "engine/math/Matrix3.h"
#include "engine/math/Transform.h"
#include "engine/model/Mesh.h"
#include "engine/model/ModelEntity.h"
#include "engine/model/SubMesh.h"
#include "engine/texture/Texture.h"
#include "logic/world/StaticBatchData.h"
#include "logic/world/StaticBatchManager.h"
#include "logic/world/StaticMeshBatchData.h"
#include "tests/engine/system/LogCapture.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using QUADRON::StaticBatchData;
using QUADRON::StaticBatchPartInput;
using QUADRON::StaticMeshBatchData;
using V3 = ZEPH::Vector3;

// Owns the arrays and the transform that a StaticBatchPartInput merely points at, so a Surface has
// to stay alive and unchanged until appendPart has returned.
struct Surface
{
    std::vector<V3> positions;
    std::vector<V3> normals;
    std::vector<std::int32_t> indices;
    std::vector<ZEPH::Vector2> uvs;
    ZEPH::Transform world;

    StaticBatchPartInput input()
    {
        StaticBatchPartInput part;
        part.positions = &positions;
        part.normals = &normals;
        part.indices = &indices;
        part.uvs = &uvs;
        part.world = &world;
        part.colour = 0xFF804020u;
        part.textureIndex = 9;
        return part;
    }
};

// Puts vertex i at (i, 0, 0), so a moved position still tells which vertex it was, and sets uvs to
// (1, 1), so an appended uv equals the scale applied to it. Indices stay empty, which makes
// appendPart number the vertices itself.
Surface triangle(const V3& normal, std::size_t count = 3)
{
    Surface surface;
    for (std::size_t i = 0; i < count; ++i)
    {
        surface.positions.push_back(V3(float(i), 0.0f, 0.0f));
        surface.normals.push_back(normal);
        surface.uvs.push_back(ZEPH::Vector2(1.0f, 1.0f));
    }
    return surface;
}

TEST(StaticBatchAppend, PartsOfTooFewPositionsAddNothingAndUnindexedOnesNumberTheirVertices)
{
    StaticBatchData batch;
    Surface two = triangle(V3(0, 0, 1), 2);
    QUADRON::appendPart(batch, two.input());
    EXPECT_TRUE(batch.vertices.empty());
    EXPECT_FALSE(batch.bounds.isValid);

    Surface three = triangle(V3(0, 0, 1));
    three.world.origin = V3(10, 0, 0);
    QUADRON::appendPart(batch, three.input());
    // Adding the part twice shows the index offset: the second copy starts at 3, the vertex count
    // before it. World x runs from 10 + 0 to 10 + 2, hence the box from 10 to 12.
    QUADRON::appendPart(batch, three.input());
    ASSERT_EQ(batch.vertices.size(), 6u);
    EXPECT_EQ(batch.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(batch.vertices[2].position[0], 12.0f);
    EXPECT_FLOAT_EQ(batch.bounds.vMin.x, 10.0f);
    EXPECT_FLOAT_EQ(batch.bounds.vMax.x, 12.0f);
    // A normal component n is stored as (n + 1) * 127.5 without its fraction: 0 gives 127 and 1
    // gives 255. The fourth byte carries the texture index, 9.
    const std::uint8_t packed[4] = {127, 127, 255, 9};
    const std::uint8_t colour[4] = {0x80, 0x40, 0x20, 0xFF};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(batch.vertices[0].normal[i], packed[i]) << i;
        EXPECT_EQ(batch.vertices[0].colour[i], colour[i]) << i;
    }
    EXPECT_FALSE(batch.dirty);

    Surface indexed = triangle(V3(0, 0, 1));
    // Four indices hold one whole triangle and one index left over. The leftover is dropped and
    // the others move up by the six vertices already there: 2, 1, 0 become 8, 7, 6.
    indexed.indices = {2, 1, 0, 1};
    QUADRON::appendPart(batch, indexed.input());
    EXPECT_EQ(std::vector<std::uint16_t>(batch.indices.begin() + 6, batch.indices.end()),
              (std::vector<std::uint16_t>{8, 7, 6}));
}

TEST(StaticBatchAppend, UvsFollowTheShapeKindAndFace)
{
    // With incoming uvs of (1, 1), u and v show which size axes were picked. For kind 1 the face
    // normal decides: along y it takes z and x, so u = 4 and v = 2 * 0.5; along z it takes x and
    // y; along x it takes z and y. Kind 5 ignores the size and keeps just the uv scale.
    struct Case
    {
        std::int32_t kind;
        V3 normal;
        float u;
        float v;
    };
    // Size (2, 3, 4), uv (1, 1), uv scale (1, 0.5).
    const Case cases[] = {
        {1, V3(0, 1, 0), 4, 2 * 0.5f}, {1, V3(0, 0, -1), 2, 3 * 0.5f}, {1, V3(1, 0, 0), 4, 3 * 0.5f},
        {2, V3(1, 0, 0), 2, 2 * 0.5f}, {3, V3(0, 1, 0), 2, 2 * 0.5f},  {4, V3(1, 0, 0), 2, 3 * 0.5f},
        {7, V3(0, 0, 1), 2, 2 * 0.5f}, {5, V3(0, 1, 0), 1, 1 * 0.5f},
    };
    for (const Case& c : cases)
    {
        Surface surface = triangle(c.normal);
        StaticBatchPartInput part = surface.input();
        part.shapeKind = c.kind;
        part.size = V3(2, 3, 4);
        part.uvScale = V3(1, 0.5f, 1);
        StaticBatchData batch;
        QUADRON::appendPart(batch, part);
        ASSERT_EQ(batch.vertices.size(), 3u);
        EXPECT_FLOAT_EQ(batch.vertices[0].uv[0], c.u) << c.kind;
        EXPECT_FLOAT_EQ(batch.vertices[0].uv[1], c.v) << c.kind;
    }
}

TEST(StaticBatchAppend, ARotatedPartsNormalMatchesGlm)
{
    Surface surface = triangle(V3(0.6f, 0.0f, 0.8f));
    surface.world.basis.fromEulerAngles(V3(20.0f, 60.0f, -25.0f));
    StaticBatchData batch;
    QUADRON::appendPart(batch, surface.input());
    ASSERT_EQ(batch.vertices.size(), 3u);
    glm::mat3 basis;
    // glm indexes a matrix by column first, the engine's basis by row first. Without the swap glm
    // would receive the transpose, which for a rotation is the opposite turn.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            basis[column][row] = surface.world.basis[row][column];
    const glm::vec3 turned = glm::quat_cast(basis) * glm::vec3(0.6f, 0.0f, 0.8f);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(batch.vertices[0].normal[axis], static_cast<int>((turned[axis] + 1.0f) * 127.5f), 1) << axis;
}

TEST(StaticBatchAppend, ColourChannelsRoundHalfUpAndClamp)
{
    // 0.5 * 255 = 127.5 rounds up to 0x80, and alpha 2 clamps to 0xFF. In the second colour -1
    // clamps to 0, 0.002 * 255 = 0.51 rounds to 1, and 0.6 * 255 = 153 is 0x99.
    EXPECT_EQ(QUADRON::packBatchColour(ZEPH::Color(0.5f, 0.0f, 1.0f, 2.0f)), 0xFF8000FFu);
    EXPECT_EQ(QUADRON::packBatchColour(ZEPH::Color(-1.0f, 0.002f, 0.6f, 0.0f)), 0x00000199u);
}

TEST(StaticBatchAppend, APartThatWouldWrapTheSixteenBitIndicesIsRefused)
{
    LogCapture::install();
    StaticBatchData batch;
    // 65534 + 3 vertices would need index 65536, one more than 16 bits can hold, so the part is
    // refused whole and logged. Starting from 65533 the highest index is 65535, which still fits.
    batch.vertices.resize(65534);
    Surface surface = triangle(V3(0, 0, 1));
    QUADRON::appendPart(batch, surface.input());
    EXPECT_EQ(batch.vertices.size(), 65534u);
    EXPECT_TRUE(batch.indices.empty());
    EXPECT_EQ(LogCapture::countContaining("would take the batch past 65536"), 1u);
    batch.vertices.resize(65533);
    QUADRON::appendPart(batch, surface.input());
    EXPECT_EQ(batch.vertices.size(), 65536u);
}

// A mesh of one triangle sub-mesh per uv list, each with a diffuse texture of its own name.
class MeshPartAppend : public ::testing::Test
{
protected:
    // Entities are given raw mesh pointers, so the fixture owns both through unique_ptr: the
    // objects stay put when the vectors grow, and the returned reference holds for the rest of the
    // test. Each uv list gets its own texture name, which makes it a separate atlas image.
    ZEPH::ModelEntity& entityOf(const std::vector<std::vector<ZEPH::Vector2>>& uvLists)
    {
        meshes.push_back(std::make_unique<ZEPH::Mesh>("batched.mesh"));
        for (std::size_t i = 0; i < uvLists.size(); ++i)
        {
            const ZEPH::Mesh::UVList uvs(uvLists[i].begin(), uvLists[i].end());
            ZEPH::SubMesh* subMesh = meshes.back()->createCSGSubMesh(
                {V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)}, {V3(0, 0, 1), V3(0, 0, 1), V3(0, 0, 1)}, uvs,
                ZEPH::String(("texture" + std::to_string(i) + ".png").c_str()), {});
            subMesh->setTexture(0, &texture);
        }
        entities.push_back(std::make_unique<ZEPH::ModelEntity>());
        entities.back()->setMeshes(meshes.back().get(), nullptr, nullptr);
        return *entities.back();
    }

    static std::vector<ZEPH::Vector2> unitUvs() { return {{0, 0}, {1, 0}, {0, 1}}; }

    ZEPH::Texture texture{0, ZEPH::PF_RGB32_FLOAT, 0, 64, 32, 1, 0};
    std::vector<std::unique_ptr<ZEPH::Mesh>> meshes;
    std::vector<std::unique_ptr<ZEPH::ModelEntity>> entities;
};

TEST_F(MeshPartAppend, AModelIsPlacedInWorldSpaceWithItsRegion)
{
    StaticMeshBatchData batch;
    QUADRON::StaticMeshPlacement placement;
    placement.m[9] = 5.0f;
    ASSERT_TRUE(QUADRON::appendMeshPart(batch, entityOf({unitUvs(), unitUvs()}), placement));
    ASSERT_EQ(batch.vertices.size(), 6u);
    EXPECT_EQ(batch.indices, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_FLOAT_EQ(batch.vertices[1].position[0], 6.0f);
    EXPECT_FLOAT_EQ(batch.vertices[1].normal[2], 1.0f);
    EXPECT_EQ(batch.vertexRegions, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(batch.atlas.imageNames.size(), 2u);
    EXPECT_FLOAT_EQ(batch.bounds.vMax.x, 6.0f);
}

TEST_F(MeshPartAppend, AUvOutsideTheUnitSquareLeavesTheBatchAsItWas)
{
    StaticMeshBatchData batch;
    ASSERT_TRUE(QUADRON::appendMeshPart(batch, entityOf({unitUvs()}), {}));
    const ZEPH::Box before = batch.bounds;
    QUADRON::StaticMeshPlacement far;
    far.m[10] = 50.0f;
    // The first sub-mesh would fit, but the second has u = 1.5, and a region inside an atlas
    // cannot repeat its image. The model is refused as a whole; its different placement would show
    // in the box if part of it had been added first.
    EXPECT_FALSE(QUADRON::appendMeshPart(batch, entityOf({unitUvs(), {{0, 0}, {1.5f, 0}, {0, 1}}}), far));
    EXPECT_EQ(batch.vertices.size(), 3u);
    EXPECT_EQ(batch.indices.size(), 3u);
    EXPECT_EQ(batch.bounds, before);
}

TEST_F(MeshPartAppend, IndexAndByteLimitsRefuseTheModel)
{
    // The cases sit on both sides of each limit: 65531 + 3 = 65534 indices are taken, and so are
    // 52425 + 3 vertices, whose 52428 * 40 = 2097120 bytes stay just under the 2097152 of 2 MiB.
    struct Case
    {
        std::size_t vertices;
        std::size_t indices;
        bool taken;
    };
    // 65532 + 3 indices reach 65535; 40 x (52426 + 3) bytes reach 2 MiB.
    const Case cases[] = {{0, 65531, true}, {0, 65532, false}, {52425, 0, true}, {52426, 0, false}};
    for (const Case& c : cases)
    {
        StaticMeshBatchData batch;
        batch.vertices.resize(c.vertices);
        batch.indices.resize(c.indices);
        EXPECT_EQ(QUADRON::appendMeshPart(batch, entityOf({unitUvs()}), {}), c.taken) << c.vertices << " " << c.indices;
        EXPECT_EQ(batch.vertices.size(), c.vertices + (c.taken ? 3 : 0));
    }
}

TEST(StaticMeshBatchAtlas, UvsMapIntoTheirRegions)
{
    StaticMeshBatchData batch;
    batch.atlas.width = 200;
    batch.atlas.height = 100;
    // Regions are x, y, width and height in pixels; a mapped uv is (offset + uv * size) / atlas
    // size. Region 0 gives u = 0.5 * 100 / 200 = 0.25, region 1 gives u = (100 + 0.5 * 50) / 200 =
    // 0.625. A vertex with region -1 keeps its uv.
    batch.atlas.regions = {{0, 0, 100, 50}, {100, 50, 50, 50}};
    batch.vertices.resize(3);
    for (QUADRON::StaticMeshBatchVertex& vertex : batch.vertices)
    {
        vertex.uv0[0] = 0.5f;
        vertex.uv0[1] = 1.0f;
    }
    batch.vertexRegions = {0, 1, -1};
    batch.applyAtlas();
    EXPECT_FLOAT_EQ(batch.vertices[0].uv0[0], 0.25f);
    EXPECT_FLOAT_EQ(batch.vertices[0].uv0[1], 0.5f);
    EXPECT_FLOAT_EQ(batch.vertices[1].uv0[0], 0.625f);
    EXPECT_FLOAT_EQ(batch.vertices[1].uv0[1], 1.0f);
    EXPECT_FLOAT_EQ(batch.vertices[2].uv0[0], 0.5f);
}
}

namespace
{
TEST_F(MeshPartAppend, PartsJoinAMatchingBatchWithinReachAndPreferOneThatPacksTheirTextures)
{
    QUADRON::StaticBatchManager batches;
    QUADRON::StaticMeshBatchKey key;
    key.discardAlpha = 0.5f;
    QUADRON::StaticMeshPlacement near;
    QUADRON::StaticMeshPlacement far;
    // At a distance of 301 the first batch is out of reach, so a second one opens, anchored where
    // its first part stands.
    far.m[9] = 301.0f;
    ZEPH::ModelEntity& model = entityOf({unitUvs()});
    ASSERT_TRUE(batches.addMeshPartToBatches("m", model, near, key));
    ASSERT_TRUE(batches.addMeshPartToBatches("m", model, far, key));
    const QUADRON::StaticMeshBatchList& list = batches.getStaticMeshBatchData("m");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FLOAT_EQ(list[1]->anchor.x, 301.0f);
    EXPECT_TRUE(list[1]->key.keySet);

    QUADRON::StaticMeshPlacement between;
    // This is 200 from the first anchor and 101 from the second, both within reach. The part still
    // joins the first, so the nearer batch does not win.
    between.m[9] = 200.0f;
    ASSERT_TRUE(batches.addMeshPartToBatches("m", model, between, key));
    EXPECT_EQ(list[0]->vertices.size(), 6u) << "the first batch within reach packs the texture already";

    QUADRON::StaticMeshBatchKey other = key;
    // Place and model are the same as for the first part, but one differing key field is enough to
    // open a third batch.
    other.bloom = true;
    ASSERT_TRUE(batches.addMeshPartToBatches("m", model, near, other));
    EXPECT_EQ(list.size(), 3u);

    QUADRON::StaticMeshPlacement outside;
    ASSERT_FALSE(batches.addMeshPartToBatches("m", entityOf({{{0, 0}, {2, 0}, {0, 1}}}), outside, key));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->vertices.size(), 6u);

    batches.finishMeshBatches("m");
    EXPECT_FLOAT_EQ(list[0]->vertices[1].uv0[0], 1.0f);
}
}
