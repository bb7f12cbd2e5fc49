// The pack-mass batch: room for items and quads, the two fields it writes into every vertex of
// an item, and the matrix entry of each item.
#include "client/objectrender/PackMassRenderable.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using QUADRON::PackMassRenderable;

// Each test drives a batch through begin(), addItem() and end(), then reads the results through
// getSkinedRenderable() and getItemMatrices(). The batch is a local of the test body, so it is
// destroyed before TearDown() destroys the manager.
class PackMassRenderableTest : public ::testing::Test
{
protected:
    void SetUp() override { ZEPH::Singleton<ZEPH::TessManager>::create(); }
    void TearDown() override { ZEPH::Singleton<ZEPH::TessManager>::destroy(); }

    // n quads of item vertices, every byte 0xEE so that untouched fields show.
    static std::vector<std::uint8_t> itemQuads(std::uint32_t n)
    {
        return std::vector<std::uint8_t>(std::size_t(n) * PackMassRenderable::QuadBytes, 0xEE);
    }
    // n quads whose bytes all differ from their neighbours, so that a field copied from the
    // wrong place shows.
    static std::vector<std::uint8_t> patternedQuads(std::uint32_t n, std::uint8_t seed)
    {
        std::vector<std::uint8_t> quads(std::size_t(n) * PackMassRenderable::QuadBytes);
        // Neighbouring bytes differ by 7 modulo 256, so a copy shifted by one byte mismatches. Two
        // seeds give different bytes at the same offset: at offset 10, seed 1 gives 71 and seed 2
        // gives 72.
        for (std::size_t at = 0; at < quads.size(); ++at)
            quads[at] = std::uint8_t(at * 7 + seed);
        return quads;
    }
    // Takes an offset within one vertex, not within the buffer. The index is the vertex's last
    // field, so everything from IndexOffset on counts as stamped.
    static bool stamped(std::size_t byte)
    {
        using Batch = PackMassRenderable;
        return (byte >= Batch::ColourOffset && byte < Batch::ColourOffset + 4) || byte >= Batch::IndexOffset;
    }
    static float indexAt(const std::uint8_t* vertex)
    {
        float index = 0.0f;
        // Copied out rather than read through a float pointer, since a byte pointer promises
        // neither the alignment nor the type of a float.
        std::memcpy(&index, vertex + PackMassRenderable::IndexOffset, sizeof index);
        return index;
    }
};

TEST_F(PackMassRenderableTest, TheSixtyFirstItemIsRefusedWithQuadsFree)
{
    PackMassRenderable batch(nullptr, 0);
    batch.begin();
    std::vector<std::uint8_t> quad = itemQuads(1);
    for (int item = 0; item < PackMassRenderable::MaxItems; ++item)
        ASSERT_TRUE(batch.addItem(quad.data(), 1, 0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY)) << item;
    EXPECT_EQ(batch.getFreeItems(), 0);
    // The refused item needs a single quad and more than one is free, so only the item limit can
    // turn it away.
    EXPECT_GT(batch.getFreeQuads(), 1);
    EXPECT_FALSE(batch.addItem(quad.data(), 1, 0xFFFFFFFFu, ZEPH::Matrix4::IDENTITY));
    EXPECT_EQ(batch.getItemCount(), PackMassRenderable::MaxItems);
    batch.end();
    EXPECT_EQ(batch.getSkinedRenderable()->boneCount, PackMassRenderable::MaxItems);
}

TEST_F(PackMassRenderableTest, AnItemOfMoreQuadsThanAreFreeChangesNothing)
{
    PackMassRenderable batch(nullptr, 0);
    batch.begin();
    const std::uint32_t capacity = batch.getFreeQuads();
    std::vector<std::uint8_t> filler = itemQuads(capacity - 5);
    ASSERT_TRUE(batch.addItem(filler.data(), capacity - 5, 0xFF000000u, ZEPH::Matrix4::IDENTITY));
    ASSERT_EQ(batch.getFreeQuads(), 5);
    const ZEPH::SkinedRenderable& skinned = *batch.getSkinedRenderable();
    // The snapshot covers the whole capacity at 160 bytes a quad, including the five quads still
    // free, so a partial copy made before the refusal would show.
    const std::vector<std::uint8_t> before(skinned.quads, skinned.quads + std::size_t(capacity) * 160);

    std::vector<std::uint8_t> six = itemQuads(6);
    const std::vector<std::uint8_t> sixBefore = six;
    EXPECT_FALSE(batch.addItem(six.data(), 6, 0xFF102030u, ZEPH::Matrix4::IDENTITY));
    EXPECT_EQ(batch.getFreeQuads(), 5);
    EXPECT_EQ(batch.getItemCount(), 1);
    EXPECT_EQ(six, sixBefore);
    EXPECT_EQ(std::vector<std::uint8_t>(skinned.quads, skinned.quads + std::size_t(capacity) * 160), before);
    // Exactly as many quads as are free must still fit, which also shows that the refused item
    // used up no room.
    std::vector<std::uint8_t> five = itemQuads(5);
    EXPECT_TRUE(batch.addItem(five.data(), 5, 0xFF102030u, ZEPH::Matrix4::IDENTITY));
    EXPECT_EQ(batch.getFreeQuads(), 0);
}

TEST_F(PackMassRenderableTest, ItemsCarryTheirIndexTheirColourAndTheFirstThreeColumnsOfTheirMatrix)
{
    PackMassRenderable batch(nullptr, 0);
    batch.begin();
    const std::vector<std::uint8_t> first = patternedQuads(2, 1);
    const std::vector<std::uint8_t> second = patternedQuads(1, 2);
    ZEPH::Matrix4 matrix;
    // Each element holds its position plus one, so the expected values below tell which element
    // was read.
    for (int i = 0; i < 16; ++i)
        matrix.m[i] = float(i + 1);
    // The identity item goes first so that the second one has a non-zero index and matrix place.
    ASSERT_TRUE(batch.addItem(first.data(), 2, 0xFF102030u, ZEPH::Matrix4::IDENTITY));
    ASSERT_TRUE(batch.addItem(second.data(), 1, 0x80FF0000u, matrix));

    const std::uint8_t* quads = batch.getSkinedRenderable()->quads;
    // Three quads of four vertices: 0 to 7 belong to the first item, 8 to 11 to the second.
    for (int vertex = 0; vertex < 12; ++vertex)
    {
        SCOPED_TRACE(vertex);
        const std::uint8_t* at = quads + vertex * PackMassRenderable::VertexStride;
        EXPECT_EQ(indexAt(at), vertex < 8 ? 0.0f : 1.0f);
        // The colour goes in as ARGB and lies in memory as red, green, blue, alpha: 0xFF102030
        // becomes 16, 32, 48, 255.
        const std::uint8_t* colour = at + PackMassRenderable::ColourOffset;
        if (vertex < 8)
            EXPECT_EQ(std::vector<std::uint8_t>(colour, colour + 4), (std::vector<std::uint8_t>{16, 32, 48, 255}));
        else
            EXPECT_EQ(std::vector<std::uint8_t>(colour, colour + 4), (std::vector<std::uint8_t>{255, 0, 0, 128}));
        // Every other byte comes from the item as it was.
        const std::uint8_t* from = vertex < 8 ? first.data() + vertex * PackMassRenderable::VertexStride
                                              : second.data() + (vertex - 8) * PackMassRenderable::VertexStride;
        for (std::size_t byte = 0; byte < PackMassRenderable::VertexStride; ++byte)
            if (!stamped(byte))
            {
                EXPECT_EQ(at[byte], from[byte]) << "byte " << byte;
            }
    }
    // The caller's vertices are left as they were.
    EXPECT_EQ(second, patternedQuads(1, 2));

    // An item takes three vectors, so the second item's begin at 3.
    const ZEPH::Vector4* rows = batch.getItemMatrices() + 3;
    // Each vector gathers every fourth element of the matrix: the second takes m[1], m[5], m[9]
    // and m[13], which are 2, 6, 10 and 14. Elements 3, 7, 11 and 15 (values 4, 8, 12 and 16) are
    // not among them.
    const float expected[3][4] = {{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}};
    for (int column = 0; column < 3; ++column)
    {
        SCOPED_TRACE(column);
        EXPECT_EQ(rows[column].x, expected[column][0]);
        EXPECT_EQ(rows[column].y, expected[column][1]);
        EXPECT_EQ(rows[column].z, expected[column][2]);
        EXPECT_EQ(rows[column].w, expected[column][3]);
    }
    batch.end();
    EXPECT_EQ(batch.getSkinedRenderable()->boneCount, 2);
    // The same pointer is expected, not equal contents: the renderable draws with the batch's own
    // matrix array. Its bone count is in items, not in vectors.
    EXPECT_EQ(batch.getSkinedRenderable()->boneRows, batch.getItemMatrices());
}
}
