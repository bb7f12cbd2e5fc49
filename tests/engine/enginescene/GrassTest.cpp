/*
 * Builds grass blocks in memory and checks how they become detail levels, draw buffers and batch
 * state. GrassRenderer is fed directly through LoadedGrass, while the GrassBatch tests go through
 * a two-block file: headers first, then the block's records, then onLoaded(). Setting a level
 * comes after that, since it builds from the loaded records. Damaged input must leave a renderer
 * with no vertices instead of a partly filled one.
 */
#include "engine/enginescene/GrassBatch.h"
#include "engine/enginescene/GrassRenderer.h"
#include "engine/enginescene/Zoom.h"
#include "engine/stream/MemoryDataStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ZEPH
{
namespace
{
// 1.0 as a 16-bit half float: exponent bits 15, which is the bias, and an empty mantissa.
constexpr std::uint16_t HalfOne = 0x3C00;

// A grass block built byte by byte: the count, then per record ten vertices (14 halves, the
// blade root's y (number 7) 1.0, the rest 0, colour bytes 1, 2, 3, 4) and the stored indices
// 10 i + (k mod 10).
std::vector<std::uint8_t> grassBlock(std::uint32_t records, std::uint16_t badIndex = 0)
{
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &records, 4);
    // Writes the low byte first, so 0x3C00 is stored as 00 3C.
    auto put16 = [&](std::uint16_t value)
    {
        bytes.push_back(std::uint8_t(value));
        bytes.push_back(std::uint8_t(value >> 8));
    };
    for (std::uint32_t i = 0; i < records; ++i)
    {
        for (int v = 0; v < 10; ++v)
        {
            for (int n = 0; n < 14; ++n)
                put16(n == 7 ? HalfOne : 0);
            // The four colour bytes complete a vertex of 14 x 2 + 4 = 32 bytes; with 24 indices a
            // record takes 10 x 32 + 24 x 2 = 368 bytes.
            bytes.insert(bytes.end(), {1, 2, 3, 4});
        }
        // Indices count from the start of the block, not of the record: record 2 with k = 13
        // stores 20 + 3 = 23. A badIndex of 0 means none, so index 0 cannot be asked for as the
        // bad one.
        for (std::uint16_t k = 0; k < 24; ++k)
            put16(badIndex != 0 ? badIndex : std::uint16_t(10 * i + k % 10));
    }
    return bytes;
}

struct LoadedGrass
{
    explicit LoadedGrass(std::vector<std::uint8_t> block, float heightOffset = 0.0f)
        : bytes(std::move(block)), stream(bytes.data(), bytes.size(), false, true)
    {
        // The offset must be set before the records are loaded, because loading works it into the
        // vertices and the bounds.
        renderer.setHeightOffset(heightOffset);
        std::uint32_t count = 0;
        // The count comes from the block itself, so a test can make it disagree with the bytes
        // that follow.
        std::memcpy(&count, bytes.data(), 4);
        stream.skip(4);
        loaded = renderer.loadRecords(stream, count);
    }

    // Declared before the stream, which reads from this vector's storage; members are initialized
    // in declaration order, so swapping the two would hand the stream an empty vector's pointer.
    std::vector<std::uint8_t> bytes;
    MemoryDataStream stream;
    GrassRenderer renderer;
    bool loaded = false;
};

float floatAt(const GrassRenderer::Level& level, std::size_t vertex, std::size_t number)
{
    float value = 0.0f;
    // The vertices are raw bytes, so the float is copied out instead of read through a cast
    // pointer. Number 7 of vertex 0 starts at byte 28.
    std::memcpy(&value, level.vertices.data() + vertex * GrassRenderer::VertexBytes + number * 4, 4);
    return value;
}

TEST(GrassRenderer, ThreeRecordsGiveTheThreeDetailLevels)
{
    LoadedGrass grass(grassBlock(3));
    ASSERT_TRUE(grass.loaded);
    const struct Case
    {
        std::int32_t detail;
        std::uint32_t vertices;
        std::size_t indices;
    } cases[] = {{0, 8, 12}, {1, 18, 36}, {2, 30, 72}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(grass.renderer.getLevel(c.detail).vertexCount(), c.vertices);
        EXPECT_EQ(grass.renderer.getLevel(c.detail).indices.size(), c.indices);
    }
    EXPECT_EQ(grass.renderer.getLowRecordCount(), 2u);
    // Each kept record is one quad of two triangles, and the second record repeats the pattern
    // shifted by its 4 vertices.
    const std::vector<std::uint16_t> low = {0, 1, 3, 3, 2, 0, 4, 5, 7, 7, 6, 4};
    EXPECT_EQ(grass.renderer.getLevel(0).indices, low);
    const std::vector<std::uint16_t> medium = grass.renderer.getLevel(1).indices;
    // The second record's 12 indices, shifted by 6 vertices: two stacked quads that share vertices
    // 8 and 9.
    EXPECT_EQ(std::vector<std::uint16_t>(medium.begin() + 12, medium.begin() + 24),
              (std::vector<std::uint16_t>{6, 7, 9, 9, 8, 6, 8, 9, 11, 11, 10, 8}));
    // Colour bytes pass unchanged.
    EXPECT_EQ(grass.renderer.getLevel(2).vertices[56], 1);
    // The colour starts at byte 56 because the 14 halves have become 4-byte floats.
    EXPECT_EQ(grass.renderer.getLevel(2).vertices[59], 4);
}

TEST(GrassRenderer, HeightOffsetLiftsTheBladeRoot)
{
    LoadedGrass grass(grassBlock(1), 10.0f);
    ASSERT_TRUE(grass.loaded);
    // The stored root height of 1.0 plus the offset of 10. All vertices share that height, so the
    // box below is flat in y.
    EXPECT_EQ(floatAt(grass.renderer.getLevel(2), 0, 7), 11.0f);
    EXPECT_EQ(floatAt(grass.renderer.getLevel(0), 3, 7), 11.0f);
    EXPECT_EQ(grass.renderer.getBounds().vMin.y, 11.0f);
    EXPECT_EQ(grass.renderer.getBounds().vMax.y, 11.0f);
}

TEST(GrassRenderer, AnyWantedLevelBuildsTheLowLevelAtQualityZero)
{
    LoadedGrass grass(grassBlock(3));
    // Runs to 3, one past the highest detail level, and still expects the low level's 8 vertices
    // and 12 indices.
    for (std::int32_t wanted = 0; wanted < 4; ++wanted)
    {
        SCOPED_TRACE(wanted);
        grass.renderer.buildBuffers(3, wanted);
        EXPECT_EQ(grass.renderer.getBuiltLevel(), 0);
        EXPECT_EQ(grass.renderer.getDrawVertexCount(), 8u);
        EXPECT_EQ(grass.renderer.getDrawIndexCount(), 12u);
    }
}

TEST(GrassRenderer, WindTimeWrapsAt0x4000000Milliseconds)
{
    GrassRenderer renderer;
    EXPECT_EQ(renderer.getWindParam()[2], 2.0f);
    renderer.updateWindTime(0x4000000);
    EXPECT_EQ(renderer.getWindParam()[2], 0.0f);
    // The time comes in milliseconds and the parameter holds seconds: 1500 past the wrap reads
    // 1.5, not a value above 67,000.
    renderer.updateWindTime(0x4000000 + 1500);
    EXPECT_FLOAT_EQ(renderer.getWindParam()[2], 1.5f);
}

TEST(GrassRenderer, InconsistentBlocksAreDropped)
{
    // Indices past the block's vertices.
    LoadedGrass pastVertices(grassBlock(2, 20));
    // Two records hold vertices 0 to 19, so 20 is the first index out of range.
    EXPECT_FALSE(pastVertices.loaded);
    // A count beyond the bytes left.
    std::vector<std::uint8_t> overCount = grassBlock(2);
    const std::uint32_t claimed = 3;
    std::memcpy(overCount.data(), &claimed, 4);
    LoadedGrass shortBlock(overCount);
    EXPECT_FALSE(shortBlock.loaded);
    // More vertices than 16-bit indices reach.
    std::vector<std::uint8_t> huge(4 + 6554 * GrassRenderer::RecordBytes);
    // 6554 x 10 = 65,540 vertices, just past the 65,536 that 16-bit indices can address; 6553
    // records would still fit. The block has all the bytes it claims and its indices are 0, so
    // only the count can refuse it.
    const std::uint32_t many = 6554;
    std::memcpy(huge.data(), &many, 4);
    LoadedGrass tooMany(huge);
    EXPECT_FALSE(tooMany.loaded);
    for (const LoadedGrass* grass : {&pastVertices, &shortBlock, &tooMany})
        for (std::int32_t detail = 0; detail < 3; ++detail)
            EXPECT_TRUE(grass->renderer.getLevel(detail).vertices.empty());
}

// A zone's batch over a grass file of two blocks, the second with 3 records.
class GrassBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A block of no records is just its 4-byte count, so the second block starts at offset 4.
        file = grassBlock(0);
        const std::vector<std::uint8_t> second = grassBlock(3);
        file.insert(file.end(), second.begin(), second.end());
    }

    // Reads the headers as the scene does and answers the second zone's batch loaded.
    void loadSecond(GrassBatch& first, GrassBatch& second)
    {
        MemoryDataStream headers(file.data(), file.size(), false, true);
        const std::uint32_t next = first.loadHeader(&headers, 0, 0.0f);
        EXPECT_EQ(next, 4u);
        EXPECT_EQ(second.loadHeader(&headers, next, 0.0f), 4u + 4u + 3u * GrassRenderer::RecordBytes);
        // A fresh stream stands at the start of the file, so loadBlock() has to find the records
        // from the offset its batch kept from the header.
        MemoryDataStream records(file.data(), file.size(), false, true);
        second.loadBlock(&records);
        second.onLoaded();
    }

    std::vector<std::uint8_t> file;
    Zoom zone{nullptr, 0, 0};
};

TEST_F(GrassBatchTest, AnEmptyBlockMakesNoRenderer)
{
    GrassBatch first(&zone), second(&zone);
    loadSecond(first, second);
    // Callers must be ready for a null renderer, even after a header that was read properly.
    EXPECT_EQ(first.getRenderer(), nullptr);
    ASSERT_NE(second.getRenderer(), nullptr);
    EXPECT_EQ(second.getRecordCount(), 3u);
}

TEST_F(GrassBatchTest, ReleasingTwiceFreesAndTheNextLevelLoadsAgain)
{
    GrassBatch first(&zone), second(&zone);
    loadSecond(first, second);
    second.setLOD(3);
    ASSERT_EQ(second.getRenderer()->getDrawVertexCount(), 8u);
    second.releaseBuffers();
    // The first release keeps the records, 30 vertices at the high level, so the batch still
    // counts as loaded. The second drops them and resets the level to -1, though the renderer
    // object stays.
    EXPECT_TRUE(second.isLoaded());
    EXPECT_EQ(second.getRenderer()->getLevel(2).vertexCount(), 30u);
    second.releaseBuffers();
    EXPECT_FALSE(second.isLoaded());
    EXPECT_EQ(second.getLevel(), -1);
    EXPECT_EQ(second.getRenderer()->getLevel(2).vertexCount(), 0u);
    EXPECT_EQ(second.getRenderer()->getHighMaterial(), nullptr);
    second.setLOD(2);
    EXPECT_TRUE(second.isRequested());
    // The level is recorded as soon as it is requested, before any records are back.
    EXPECT_EQ(second.getLevel(), 2);
}

TEST_F(GrassBatchTest, TheSameLevelDoesNotRebuild)
{
    GrassBatch first(&zone), second(&zone);
    loadSecond(first, second);
    second.setLOD(1);
    ASSERT_EQ(second.getRenderer()->getDrawVertexCount(), 8u);
    // Fewer records behind the renderer's back show whether the buffers are made again.
    std::vector<std::uint8_t> one = grassBlock(1);
    MemoryDataStream stream(one.data(), one.size(), false, true);
    stream.skip(4);
    ASSERT_TRUE(second.getRenderer()->loadRecords(stream, 1));
    second.setLOD(1);
    EXPECT_EQ(second.getRenderer()->getDrawVertexCount(), 8u);
    second.setLOD(2);
    // A changed level does rebuild, and the one record now loaded gives a low level of 4 vertices.
    EXPECT_EQ(second.getRenderer()->getDrawVertexCount(), 4u);
}

TEST_F(GrassBatchTest, EveryPrefixOfTheFileIsHandledSafely)
{
    for (std::size_t size = 0; size <= file.size(); ++size)
    {
        SCOPED_TRACE(size);
        // The copy ends exactly where the file is cut, so a read past the end does not quietly
        // find the rest of the block.
        std::vector<std::uint8_t> prefix(file.begin(), file.begin() + std::ptrdiff_t(size));
        GrassBatch first(&zone), second(&zone);
        MemoryDataStream headers(prefix.data(), prefix.size(), false, true);
        const std::uint32_t next = first.loadHeader(&headers, 0, 0.0f);
        second.loadHeader(&headers, next, 0.0f);
        MemoryDataStream records(prefix.data(), prefix.size(), false, true);
        second.loadBlock(&records);
        second.onLoaded();
        // Only the whole file gives records; a cut anywhere, even in the last index, gives 0 and
        // not the records that were complete.
        const std::uint32_t expected = size == file.size() ? 3u : 0u;
        ASSERT_EQ(second.getRecordCount(), expected);
        if (second.getRenderer() != nullptr)
        {
            EXPECT_EQ(second.getRenderer()->getLevel(2).vertexCount(), expected * 10);
        }
    }
}
}
}
