// Blocks carried by entities: their key, the cache's life in frames, the re-basing of their
// vertices when the entity moves (against a Python model) and blocks without a texture.
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/client/objectrender/ObjectRenderTestSupport.h"

#include "engine/tesspass/TessRenderable.h"
#include "logic/world/MapInstance.h"
#include "tests/support/StaleTempFolders.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using QUADRON::ObjectRenderManager;

constexpr std::int32_t Textured = 1;
constexpr std::int32_t Untextured = 2;
constexpr std::int32_t Carrier = 42;

class CarriedBlockTest : public ObjectRenderTest
{
protected:
    void SetUp() override
    {
        ObjectRenderTest::SetUp();
        ASSERT_TRUE(blocks.load(Textured, "{}"));
        ASSERT_TRUE(blocks.load(Untextured, "{}"));
        // Only this block gets a texture; Untextured is loaded the same way and left without one.
        blocks.config(Textured).blockTexture = &atlas;
        // Each corner of the cube at the block's place in its cell, as the block writer puts it.
        ObjectRenderManager::blockTessellator() = [this](const QUADRON::BlockConfigClient&, QUADRON::MapInstance&,
                                                         const ZEPH::Vector3& position, std::uint8_t* vertices,
                                                         std::int32_t quads) {
            ++tessellations;
            const ZEPH::Vector3 local = position - cellOf(position);
            // The three low bits of the index pick the corner, so the 24 vertices of six quads go
            // through the cube's eight corners three times. Only the position at the start of each
            // 32-byte vertex is written.
            for (std::int32_t vertex = 0; vertex < quads * 4; ++vertex)
            {
                const std::uint16_t xyz[3] = {encode(local.x + float(vertex & 1)),
                                              encode(local.y + float((vertex >> 1) & 1)),
                                              encode(local.z + float((vertex >> 2) & 1))};
                std::memcpy(vertices + std::size_t(vertex) * 32, xyz, sizeof xyz);
            }
        };
    }
    void TearDown() override
    {
        // The tessellator is reached without a manager object and captures this fixture, so it
        // must be cleared before the fixture goes.
        ObjectRenderManager::blockTessellator() = nullptr;
        ObjectRenderTest::TearDown();
    }

    // The lowest corner of the 16-block cell that holds the point. Flooring before the shift keeps
    // negatives right: -5.75 floors to -6, shifts to -1 and gives -16, where plain truncation and
    // division would give 0.
    static ZEPH::Vector3 cellOf(const ZEPH::Vector3& p)
    {
        const auto cell = [](float v) { return float((int(std::floor(v)) >> 4) * 16); };
        return {cell(p.x), cell(p.y), cell(p.z)};
    }
    // Fixed point with 2048 steps to a block, rounded and held to 0..36864, which is 18 blocks. A
    // local 3.75 becomes 7680.
    static std::uint16_t encode(float blocks)
    {
        return std::uint16_t(std::clamp(blocks * 2048.0f + 0.5f, 0.0f, 36864.0f));
    }

    void carry(const ZEPH::Vector3& entityPosition, std::int32_t blockId = Textured)
    {
        manager->addEntityBlock(&map, Carrier, offset, blockId, entityPosition);
    }
    // Null when the cache has no mesh under the key. The entity's position is not part of the key,
    // so a moved carrier still finds its entry.
    const ObjectRenderManager::BlockMeshEntry* entry(std::int32_t blockId = Textured) const
    {
        const auto found = manager->getBlockMeshes().find(ObjectRenderManager::makeBlockKey(offset, Carrier, blockId));
        return found != manager->getBlockMeshes().end() ? &found->second : nullptr;
    }
    // Just the six position bytes of each vertex, packed without the other 26, so two snapshots
    // can be compared directly.
    std::vector<std::uint8_t> positions(const ObjectRenderManager::BlockMeshEntry& mesh) const
    {
        std::vector<std::uint8_t> xyz;
        for (std::int32_t vertex = 0; vertex < mesh.quadCount * 4; ++vertex)
            xyz.insert(xyz.end(), mesh.vertices.get() + vertex * 32, mesh.vertices.get() + vertex * 32 + 6);
        return xyz;
    }
    // Expects three values per vertex, and no more vertices than the mesh has.
    void setPositions(ObjectRenderManager::BlockMeshEntry& mesh, const std::vector<std::uint16_t>& xyz) const
    {
        for (std::size_t vertex = 0; vertex * 3 < xyz.size(); ++vertex)
            std::memcpy(mesh.vertices.get() + vertex * 32, &xyz[vertex * 3], 6);
    }

    BlockConfigWorld blocks;
    // Takes the world out of blocks, so it must stay declared after it: members are initialised in
    // order of declaration.
    QUADRON::MapInstance map{1, blocks.world.get()};
    ZEPH::Vector3 offset{0.5f, 1.0f, 0.0f};
    int tessellations = 0;
};

TEST_F(CarriedBlockTest, TheKeyIsTheOffsetTheCarrierAndTheBlock)
{
    char expected[128];
    // %f writes six decimals, so the offset reads -0.250000,1.000000,3.500000 in the key.
    std::snprintf(expected, sizeof expected, "blockKey:%f,%f,%f;objId:%d;blockId:%d", -0.25, 1.0, 3.5, 7, 12);
    EXPECT_EQ(ObjectRenderManager::makeBlockKey({-0.25f, 1.0f, 3.5f}, 7, 12), expected);
}

TEST_F(CarriedBlockTest, AMeshIsReusedWithinItsLifeAndTessellatedAnewAfter)
{
    manager->beginRender();
    carry({3.25f, 64.5f, -5.75f});
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->quadCount, 6);
    // The block stands at the entity's position plus the offset, (3.75, 65.5, -5.75), and this is
    // the corner of its cell.
    EXPECT_EQ(entry()->chunkOrigin, ZEPH::Vector3(0.0f, 64.0f, -16.0f));
    EXPECT_EQ(tessellations, 1);
    manager->renderBlockMeshes();
    ZEPH::TessRenderable* drawn = manager->getTessRenderable(&atlas, 0, {0.0f, 64.0f, -16.0f});
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->getCount(), 6);
    manager->endRender();

    // Frames in which nobody carries the block. After BlockMeshLife of them the mesh is still
    // there, and carrying it again tessellates nothing.
    for (std::int32_t frame = 1; frame <= ObjectRenderManager::BlockMeshLife; ++frame)
    {
        nextFrame();
        manager->renderBlockMeshes();
    }
    ASSERT_NE(entry(), nullptr);
    carry({3.25f, 64.5f, -5.75f});
    EXPECT_EQ(tessellations, 1);

    // One frame more than the loop above, which is what it takes for the entry to go.
    for (std::int32_t frame = 0; frame <= ObjectRenderManager::BlockMeshLife; ++frame)
    {
        nextFrame();
        manager->renderBlockMeshes();
    }
    EXPECT_EQ(entry(), nullptr);
    carry({3.25f, 64.5f, -5.75f});
    EXPECT_EQ(tessellations, 2);
}

TEST_F(CarriedBlockTest, MovingTheCarrierRebasesEveryPositionAsTheModelDoes)
{
    carry({3.25f, 64.5f, -5.75f});
    // The stored vertices are overwritten in place, so the next carry re-bases known values. The
    // pointer stays good through the later carries because they find the same key and keep the
    // entry.
    auto* mesh = const_cast<ObjectRenderManager::BlockMeshEntry*>(entry());
    ASSERT_NE(mesh, nullptr);
    // Besides the cube's corners, positions near both ends of the range: moved past 18 blocks
    // they stop at 36864, moved below the cell at 0.
    std::vector<std::uint16_t> xyz;
    // Spreads the 72 components over the whole range; the modulus keeps each at 36864 or below.
    for (std::size_t at = 0; at < positions(*mesh).size() / 2; ++at)
        xyz.push_back(std::uint16_t(at * 1531 % 36865));
    xyz[0] = 36000;
    xyz[1] = 36864;
    xyz[2] = 0;
    setPositions(*mesh, xyz);
    const std::vector<std::uint8_t> before = positions(*mesh);
    const ZEPH::Vector3 oldLocal = mesh->localOrigin;
    // Standing still changes nothing.
    carry({3.25f, 64.5f, -5.75f});
    EXPECT_EQ(positions(*mesh), before);

    const ZEPH::Vector3 moved{6.7f, 62.15f, -14.4f};
    carry(moved);
    EXPECT_EQ(tessellations, 1);
    // The block moves to (7.2, 63.15, -14.4), which crosses into the cell below: its local y goes
    // from 1.5 above 64 to 15.15 above 48.
    const ZEPH::Vector3 newLocal = moved + offset - cellOf(moved + offset);
    EXPECT_EQ(mesh->localOrigin, newLocal);
    EXPECT_EQ(mesh->chunkOrigin, cellOf(moved + offset));

    const std::filesystem::path folder = TestSupport::makeTempFolder("carried-block-");
    const std::filesystem::path input = folder / "before.bin";
    const std::filesystem::path output = folder / "after.bin";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // model reads it.
    std::ofstream(input, std::ios::binary).write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
    char origins[256];
    // Nine significant digits bring a float back exactly, so the model works from the same
    // origins.
    std::snprintf(origins, sizeof origins, " %.9g %.9g %.9g %.9g %.9g %.9g", double(oldLocal.x), double(oldLocal.y),
                  double(oldLocal.z), double(newLocal.x), double(newLocal.y), double(newLocal.z));
    const std::string command = std::string("python3 ") + PELORIN_CARRIED_BLOCK_MODEL + " " + input.string() + " " +
                                output.string() + origins;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream modelFile(output, std::ios::binary);
    const std::vector<std::uint8_t> model{std::istreambuf_iterator<char>(modelFile), {}};
    std::filesystem::remove_all(folder);

    const std::vector<std::uint8_t> after = positions(*mesh);
    ASSERT_EQ(after.size(), model.size());
    for (std::size_t at = 0; at < after.size(); at += 2)
        EXPECT_EQ(after[at] | after[at + 1] << 8, model[at] | model[at + 1] << 8) << "component " << at / 2;
    std::uint16_t first[3];
    std::memcpy(first, after.data(), sizeof first);
    // The first vertex shows the limits: x moves by 3.45 blocks, about 7066 steps, from 36000 past
    // the top; y starts at the top and moves up; z starts at 0 and moves down.
    EXPECT_EQ(first[0], 36864);
    EXPECT_EQ(first[1], 36864);
    EXPECT_EQ(first[2], 0);
}

TEST_F(CarriedBlockTest, CarriersFarOutsideTheWorldOrNowhereStayInRange)
{
    carry({3.25f, 64.5f, -5.75f});
    const float nowhere = std::numeric_limits<float>::quiet_NaN();
    // Not a number, then values far too large for an int, then back to the start to see that the
    // entry still works after them.
    for (const ZEPH::Vector3& place : {ZEPH::Vector3(nowhere, 64.5f, 0.0f), ZEPH::Vector3(3e38f, -3e38f, 1e20f),
                                       ZEPH::Vector3(3.25f, 64.5f, -5.75f)})
    {
        carry(place);
        ASSERT_NE(entry(), nullptr);
        const std::vector<std::uint8_t> xyz = positions(*entry());
        for (std::size_t at = 0; at < xyz.size(); at += 2)
            EXPECT_LE(xyz[at] | xyz[at + 1] << 8, 36864);
    }
    // The extreme places re-based the one mesh and never had it built again.
    EXPECT_EQ(tessellations, 1);
}

TEST_F(CarriedBlockTest, ABlockWithoutTextureOrWithoutMapMakesNoEntry)
{
    carry({3.25f, 64.5f, -5.75f}, Untextured);
    EXPECT_EQ(entry(Untextured), nullptr);
    // A null map with the textured block, so the missing map alone is what prevents the entry.
    manager->addEntityBlock(nullptr, Carrier, offset, Textured, {3.25f, 64.5f, -5.75f});
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(tessellations, 0);
    // Rendering with nothing cached must work too, and must not add anything.
    manager->renderBlockMeshes();
    EXPECT_TRUE(manager->getBlockMeshes().empty());
}
}
