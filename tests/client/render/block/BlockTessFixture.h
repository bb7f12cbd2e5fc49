#pragma once

#include "client/render/block/RenderBlock.h"
#include "engine/root/Root.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "tests/client/block/BlockConfigTestSupport.h"
#include "tests/client/chunk/ChunkTestMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace BlockTessTest
{
using QUADRON::BlockConfigClient;
using QUADRON::BlockPos;
using QUADRON::BlockQuad;
using QUADRON::RenderBlock;
using Layout = ZEPH::BlockVertexLayout;

class BlockTessMap : public ChunkClientTest::ChunkTestMap
{
public:
    float getSkyLightScale() const override { return skyLightScale; }
    float skyLightScale = 1.0f;
};

enum Block : std::int32_t
{
    Air = 0,
    Stone = 1,
    Glass = 2,
    Water = 3,
    Hidden = 4,   // hides every face toward it
    Grouped = 5,  // a see-through cube of group 7
    Grouped2 = 6, // same group, another pass
    Slab = 7,     // a quad model, culled by its neighbours
    Slab2 = 8,
};

// A root for the render switches, a block table and an empty map of client chunks; every
// block of the map starts as air in full sky light.
class BlockTessFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        root = ZEPH::Root::create();
        switches().enableBlockMaxSkyLight = false;
        switches().pbrMode = 4;
        ZEPH::BlockVertexLayoutChoice::fix(3);
        define(Air).renderable = false;
        define(Air).isOpaqueFullCube = false;
        define(Stone);
        BlockConfigClient& glass = define(Glass);
        glass.isOpaqueFullCube = false;
        glass.renderPass = QUADRON::TRANSPARENT_3D;
        BlockConfigClient& water = define(Water);
        water.isOpaqueFullCube = false;
        water.renderPass = QUADRON::TRANSPARENT_UV;
        define(Hidden).cullAdjacency = true;
        for (const Block grouped : {Grouped, Grouped2})
        {
            BlockConfigClient& block = define(grouped);
            block.isOpaqueFullCube = false;
            block.blockGroup = 7;
            block.renderPass = grouped == Grouped ? QUADRON::TRANSPARENT_3D : QUADRON::TRANSPARENT_UV;
        }
    }
    void TearDown() override { ZEPH::Singleton<ZEPH::Root>::destroy(); }

    ZEPH::RenderSwitches& switches() { return root->getRenderSettings().switches(); }

    // Registered by the scripts' way the first time, with every key at its default.
    BlockConfigClient& define(std::int32_t id)
    {
        if (defined.insert(id).second)
        {
            EXPECT_TRUE(configs.load(id, "{}"));
        }
        return configs.config(id);
    }

    // A quad model block of the given quads.
    BlockConfigClient& defineQuads(std::int32_t id, std::vector<RenderBlock::QuadConfig> quads)
    {
        BlockConfigClient& block = define(id);
        block.usesFaceTextures = false;
        block.isOpaqueFullCube = false;
        block.quads = std::move(quads);
        return block;
    }

    void set(const BlockPos& pos, std::int32_t id)
    {
        map.chunk(pos.x >> 4, pos.z >> 4).setBlockId(QUADRON::packBlockPos(pos), std::uint32_t(id));
    }
    void light(int type, const BlockPos& pos, int value)
    {
        map.chunk(pos.x >> 4, pos.z >> 4).setLight(type, QUADRON::packBlockPos(pos), value);
    }

    RenderBlock& prepare(const BlockPos& pos)
    {
        const std::uint32_t id = map.chunk(pos.x >> 4, pos.z >> 4).getBlockId(QUADRON::packBlockPos(pos));
        context = std::make_unique<RenderBlock>(configs.config(std::int32_t(id)));
        RenderBlock::prepareSectionBlock(*context, pos, map, *configs.manager, false);
        return *context;
    }

    // The quads written for the block at the position.
    std::vector<BlockQuad> mesh(const BlockPos& pos)
    {
        RenderBlock& prepared = prepare(pos);
        std::vector<BlockQuad> quads(200);
        QUADRON::BlockQuadBuffer buffer{quads.data(), std::uint16_t(quads.size())};
        const std::uint32_t id = map.chunk(pos.x >> 4, pos.z >> 4).getBlockId(QUADRON::packBlockPos(pos));
        RenderBlock::renderBlock(buffer, configs.config(std::int32_t(id)), prepared);
        quads.resize(buffer.count);
        return quads;
    }

    ZEPH::Root* root = nullptr;
    BlockConfigWorld configs;
    BlockTessMap map;
    std::unique_ptr<RenderBlock> context;
    std::set<std::int32_t> defined;
};

using VertexBytes = std::array<std::uint8_t, 32>;

inline VertexBytes bytesOf(const QUADRON::BlockVertex& vertex)
{
    VertexBytes bytes;
    std::memcpy(bytes.data(), &vertex, bytes.size());
    return bytes;
}

inline void put16(VertexBytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = std::uint8_t(value & 0xFF);
    bytes[at + 1] = std::uint8_t(value >> 8);
}

// A quad corner of block units relative to the block's minimum corner.
inline RenderBlock::QuadConfig quadOf(std::array<ZEPH::Vector3, 4> corners, std::array<std::int32_t, 3> cullFace)
{
    RenderBlock::QuadConfig quad;
    for (std::size_t c = 0; c < 4; ++c)
        quad.vertices[c].position = corners[c];
    quad.cullFace = cullFace;
    return quad;
}
}
