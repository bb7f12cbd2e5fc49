/*
 * Checks how a client chunk keeps light, block ids, column heights and section marks, using a
 * small test map. Light lives in one array per light type and section, which exists only while
 * some cell differs from the default of 15 for sky and 0 for colours. Readers, snapshots and the
 * map's registry may share such an array, so the tests check when a write goes in place, when it
 * makes a copy and when the array is released. Taking the marks empties the recorder, so a test
 * takes once before the change it looks at.
 */
#include "client/chunk/ChunkClient.h"
#include "tests/client/chunk/ChunkTestMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ChunkClientTest
{
namespace
{
using QUADRON::ChunkClient;
using QUADRON::packBlockPos;
using QUADRON::PackedBlockPos;
using QUADRON::SectionCoord;

// A block id that is an opaque full cube, like Stone, so replacing one by the other leaves the
// section's visibility.
constexpr std::uint32_t kBrick = 7;

class ChunkClientFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        configureTestBlocks(map.blocks);
        // Taken from Stone after the test blocks are set up, so kBrick gets the same properties
        // under another id.
        QUADRON::BlockLightProperties brick = map.blocks.get(Stone);
        map.blocks.set(kBrick, brick);
    }

    ChunkTestMap map;
};

TEST_F(ChunkClientFixture, AFreshChunkReadsDefaultLightAndKeepsArraysOnlyForOtherValues)
{
    ChunkClient& chunk = map.chunk(0, 0);
    // The first two carry 256 shifted by 32, one past the highest y of 255, and the third is 16
    // where a chunk coordinate ends at 15. Reads there must give default light instead of touching
    // an array.
    const PackedBlockPos outside[] = {packBlockPos(0, 0, 0) | PackedBlockPos(256) << 32,
                                      PackedBlockPos(1) << 40 | 3, PackedBlockPos(16)};
    for (const PackedBlockPos pos : {packBlockPos(0, 0, 0), packBlockPos(15, 255, 15), outside[0], outside[1],
                                     outside[2]})
    {
        SCOPED_TRACE(pos);
        EXPECT_EQ(chunk.getSkyLight(pos), 15);
        EXPECT_EQ(chunk.getLightR(pos), 0);
        EXPECT_EQ(chunk.getLightG(pos), 0);
        EXPECT_EQ(chunk.getLightB(pos), 0);
    }

    const PackedBlockPos pos = packBlockPos(3, 40, 9);
    chunk.setLight(ChunkClient::LightR, pos, 5);
    // Height 40 is layer 8 of section 2 (2 * 16 + 8). The one cell that differs from the default
    // makes the count 1, and writing 0 back below brings it to 0 and releases the array.
    ASSERT_NE(chunk.getLightArray(ChunkClient::LightR, 2), nullptr);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightR, 2)->count, 1);
    EXPECT_EQ(chunk.getLightR(pos), 5);
    // Cell 8 * 256 + 9 * 16 + 3 is odd: the low nibble of its byte.
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightR, 2)->nibbles[(8 * 256 + 9 * 16 + 3) >> 1], 0x05);
    chunk.setLight(ChunkClient::LightR, pos, 0);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightR, 2), nullptr);

    // Refused: a type past B, a value past 15, a position outside.
    chunk.setLight(4, pos, 3);
    chunk.setLight(ChunkClient::SkyLight, pos, 16);
    for (const PackedBlockPos out : outside)
        chunk.setLight(ChunkClient::SkyLight, out, 3);
    // Looks through every type and section, so a refused write that still landed in some other
    // array would show up too.
    for (int type = 0; type < ChunkClient::kLightTypes; ++type)
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ(chunk.getLightArray(type, s), nullptr);
}

TEST_F(ChunkClientFixture, FillMarksTheSectionsItChanged)
{
    ChunkClient& chunk = map.chunk(2, 3);
    // Drops the marks that making the chunk may have left, so the next take shows the fill alone.
    map.marks.take();
    chunk.fillSkyLight(15);
    // Filling with the value already there changes no cell, so it marks nothing and creates no
    // array.
    EXPECT_TRUE(map.marks.take().empty());
    EXPECT_EQ(chunk.getLightArray(ChunkClient::SkyLight, 0), nullptr);

    chunk.fillSkyLight(0);
    for (int s = 0; s < 16; ++s)
    {
        ASSERT_NE(chunk.getLightArray(ChunkClient::SkyLight, s), nullptr);
        // All 16 * 16 * 16 cells now differ from the default 15.
        EXPECT_EQ(chunk.getLightArray(ChunkClient::SkyLight, s)->count, 4096);
    }
    EXPECT_EQ(chunk.getSkyLight(packBlockPos(7, 200, 7)), 0);
    const std::set<SectionCoord> marked = map.marks.take();
    for (const SectionCoord expected : {SectionCoord{2, 5, 3}, SectionCoord{1, 5, 3}, SectionCoord{3, 5, 3},
                                        SectionCoord{2, 5, 2}, SectionCoord{2, 5, 4}, SectionCoord{2, 4, 3},
                                        SectionCoord{2, 1, 3}})
        EXPECT_EQ(marked.count(expected), 1u) << expected.x << " " << expected.y << " " << expected.z;
    // Sections 0..15 with their horizontal neighbours: no vertical neighbour outside the column.
    EXPECT_EQ(marked.size(), 16u * 5u);

    chunk.fillSkyLight(15);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::SkyLight, 4), nullptr);
}

TEST_F(ChunkClientFixture, AReaderHoldingAnArrayKeepsItWhenTheWriterReleasesIt)
{
    // As a main-thread reader while the tessellation thread's light update empties a section:
    // the released array lives on, unchanged, until the reader lets go.
    ChunkClient& chunk = map.chunk(0, 0);
    const PackedBlockPos pos = packBlockPos(4, 20, 6);
    chunk.setLight(ChunkClient::LightG, pos, 7);
    const std::shared_ptr<QUADRON::SectionLightData> held = chunk.getLightArray(ChunkClient::LightG, 1);
    ASSERT_NE(held, nullptr);
    chunk.setLight(ChunkClient::LightG, pos, 0);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightG, 1), nullptr) << "released by the slot";
    // A count of 1 shows that neither the slot nor the registry still owns the array, so no later
    // write of the chunk can reach it.
    EXPECT_EQ(held.use_count(), 1) << "the reader's alone";
    // Position (4, 20, 6) is cell 4 * 256 + 6 * 16 + 4 = 1124 of section 1. The index is even, so
    // its value sits in the high nibble of byte 562.
    EXPECT_EQ(held->nibbles[ChunkClient::cellOf(pos) >> 1] >> 4, 7) << "what the reader read stays readable";
    EXPECT_EQ(chunk.getLightG(pos), 0);
}

TEST_F(ChunkClientFixture, ASnapshotKeepsItsArraysWhileTheChunkChanges)
{
    ChunkClient& chunk = map.chunk(0, 0);
    const PackedBlockPos pos = packBlockPos(1, 1, 1);
    chunk.setLight(ChunkClient::LightB, pos, 9);
    chunk.setLight(ChunkClient::LightB, packBlockPos(2, 1, 1), 4);
    // Kept only to compare identity. The snapshot below holds the same array alive, so its address
    // cannot be reused for the copy and the comparison stays meaningful.
    const QUADRON::SectionLightData* written = chunk.getLightArray(ChunkClient::LightB, 0).get();
    // Registered: later writes go in place.
    chunk.setLight(ChunkClient::LightB, pos, 8);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightB, 0).get(), written);

    const QUADRON::RawChunkClient snapshot = chunk.toRawChunk();
    ASSERT_EQ(snapshot.blockLight3[0].get(), written);
    // With its registration gone, the array may no longer be written in place: the next write has
    // to copy it, or the snapshot would change with the chunk.
    map.emptyRegistry({{0, 0}});
    std::uint8_t before[2048];
    std::memcpy(before, snapshot.blockLight3[0]->nibbles, sizeof before);

    chunk.setLight(ChunkClient::LightB, pos, 3);
    EXPECT_EQ(std::memcmp(before, snapshot.blockLight3[0]->nibbles, sizeof before), 0);
    // The two cells set before the snapshot, at x 1 and x 2. The write of 3 changed the chunk's
    // copy.
    EXPECT_EQ(snapshot.blockLight3[0]->count, 2);
    EXPECT_EQ(chunk.getLightB(pos), 3);
    EXPECT_NE(chunk.getLightArray(ChunkClient::LightB, 0).get(), written);
    // The copy is registered again.
    EXPECT_EQ(map.registry.count({0, 0, 3 * 16 + 0}), 1u);
}

TEST_F(ChunkClientFixture, AChunkMadeAgainFindsItsRegisteredArrays)
{
    const PackedBlockPos pos = packBlockPos(4, 70, 4);
    map.chunk(5, 5).setLight(ChunkClient::LightG, pos, 11);
    // Sets and clears a neighbouring cell, so the count goes from 1 to 2 and back while the array
    // with the 11 has to stay.
    map.chunk(5, 5).setLight(ChunkClient::LightG, packBlockPos(5, 70, 4), 2);
    map.chunk(5, 5).setLight(ChunkClient::LightG, packBlockPos(5, 70, 4), 0);
    // Index 3 is the column at x 0, z 3, read back below as getHeight(0, 3).
    map.chunk(5, 5).makeColumnDataUnique().heights[3] = 42;
    // A released array is registered as empty, over what the record holds.
    auto stale = std::make_shared<QUADRON::SectionLightData>();
    stale->count = 1;
    // The high nibble of byte 0 is cell 0, so this record alone would give sky light 7 there. The
    // two writes below create and release the live array of that section, and the chunk made again
    // must then read 15, not 7.
    stale->nibbles[0] = 0x70;
    map.records[{5, 5}].skyLight[0] = stale;
    map.chunk(5, 5).setLight(ChunkClient::SkyLight, packBlockPos(0, 0, 0), 3);
    map.chunk(5, 5).setLight(ChunkClient::SkyLight, packBlockPos(0, 0, 0), 15);
    // Makes the next call of map.chunk build the chunk anew, so what it reads comes from the
    // registry and the records.
    map.clearChunkCache();

    ChunkClient& again = map.chunk(5, 5);
    EXPECT_EQ(again.getLightG(pos), 11);
    EXPECT_EQ(again.getHeight(0, 3), 42);
    EXPECT_EQ(again.getSkyLight(packBlockPos(0, 0, 0)), 15);
    EXPECT_EQ(again.getLightArray(ChunkClient::SkyLight, 0), nullptr);
}

TEST_F(ChunkClientFixture, ACountShortOfTheStoredCellsLosesNoLightWhenItRunsOut)
{
    // As a stored file may hold it: cells 0 and 1 of section 0 dark, the rest open sky, the
    // count short by one.
    auto stored = std::make_shared<QUADRON::SectionLightData>();
    std::memset(stored->nibbles, 0xFF, sizeof stored->nibbles);
    // Cells 0 and 1 share byte 0, so this one byte darkens both; the true count would be 2.
    stored->nibbles[0] = 0x00;
    stored->count = 1;
    map.records[{2, 2}].skyLight[0] = stored;
    ChunkClient& chunk = map.chunk(2, 2);
    ASSERT_EQ(chunk.getSkyLight(packBlockPos(1, 0, 0)), 0);

    // Lighting cell 0 takes the stored count from 1 to 0 while cell 1 is still dark. Releasing the
    // array on that count alone would turn cell 1 to 15, so the array must survive with a
    // corrected count of 1.
    chunk.setLight(ChunkClient::SkyLight, packBlockPos(0, 0, 0), 15);
    EXPECT_EQ(chunk.getSkyLight(packBlockPos(1, 0, 0)), 0);
    ASSERT_NE(chunk.getLightArray(ChunkClient::SkyLight, 0), nullptr);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::SkyLight, 0)->count, 1);
    chunk.setLight(ChunkClient::SkyLight, packBlockPos(1, 0, 0), 15);
    EXPECT_EQ(chunk.getLightArray(ChunkClient::SkyLight, 0), nullptr);
}

// Section bytes set one by one: id 0xABC in cell 0, 0x123 in cell 4095.
std::shared_ptr<QUADRON::SectionData> handPackedSection()
{
    auto data = std::make_shared<QUADRON::SectionData>();
    data->count = 2;
    // Ids take 12 bits, two cells to three bytes. Cell 0 is byte 0 and the high nibble of byte 1,
    // giving 0xABC; cell 4095 is the low nibble of byte 6142 and byte 6143, giving 0x123.
    data->ids[0] = 0xAB;
    data->ids[1] = 0xC0;
    data->ids[6141] = 0x00;
    data->ids[6142] = 0x01;
    data->ids[6143] = 0x23;
    return data;
}

TEST_F(ChunkClientFixture, FillFromSectionsUnpacksTheIdsAndKeepsTheEdits)
{
    QUADRON::BlockLightProperties emitter;
    emitter.emitted[ChunkClient::LightB] = 3;
    ChunkClient& chunk = map.chunk(0, 0);
    // An edit made before the load stays over the loaded id.
    const PackedBlockPos edited = packBlockPos(4, 48, 0);
    chunk.setBlockId(edited, Stone);
    // Compared after the load: taking in stored ids must not add update records as a block edit
    // does.
    const std::size_t records = chunk.holdColumnData()->updates.size();

    QUADRON::ChunkSectionData sections;
    sections[3] = handPackedSection();
    EXPECT_TRUE(chunk.loadSections(sections));
    EXPECT_EQ(chunk.getBlockId(packBlockPos(0, 48, 0)), 0xABCu);
    EXPECT_EQ(chunk.getBlockId(packBlockPos(15, 63, 15)), 0x123u);
    EXPECT_EQ(chunk.getBlockId(packBlockPos(1, 48, 0)), 0u);
    EXPECT_EQ(chunk.getBlockId(edited), Stone);
    EXPECT_EQ(chunk.holdColumnData()->updates.size(), records);

    map.blocks.set(0x123, emitter);
    ChunkClient& other = map.chunk(1, 0);
    // The ids are unpacked whichever answer the load gives: here it is false, with 0x123 now
    // emitting light and no edit in the chunk, and the id still reads back.
    EXPECT_FALSE(other.loadSections(sections));
    EXPECT_EQ(other.getBlockId(packBlockPos(15, 63, 15)), 0x123u);
    EXPECT_TRUE(other.holdColumnData()->updates.empty());
}

TEST_F(ChunkClientFixture, BlockChangesKeepTheColumnHeightAndRecordIt)
{
    ChunkClient& chunk = map.chunk(0, 0);
    // The height is one above the highest block that stops sky light, and 0 when there is none:
    // Stone at 70 gives 71. The cases share one column, so their order matters.
    struct Case
    {
        int y;
        std::uint32_t id;
        int oldHeight;
        int newHeight;
    };
    // In column (3, 5), one after another.
    const Case cases[] = {
        {70, Stone, 0, 71},  // above every block: the height follows it
        {60, Stone, 71, 71}, // below the top: unchanged
        {80, Glass, 71, 71}, // lets sky light through: unchanged
        {70, Air, 71, 61},   // the top block goes: the next one below makes the height
        {60, Glass, 61, 0},  // and the last one
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.y);
        ASSERT_TRUE(chunk.setBlockId(packBlockPos(3, test.y, 5), test.id));
        EXPECT_EQ(chunk.getHeight(3, 5), test.newHeight);
        // Kept in a local because the record below is a reference into it.
        const auto column = chunk.holdColumnData();
        const QUADRON::UpdateRecord& record = column->updates.back();
        EXPECT_EQ(record.x, 3);
        EXPECT_EQ(record.y, test.y);
        EXPECT_EQ(record.z, 5);
        EXPECT_EQ(record.values[QUADRON::UpdateRecord::NewId], std::int32_t(test.id));
        EXPECT_EQ(record.values[QUADRON::UpdateRecord::OldHeight], test.oldHeight);
        EXPECT_EQ(record.values[QUADRON::UpdateRecord::NewHeight], test.newHeight);
    }
    // One record for each change, including those that leave the height as it was.
    EXPECT_EQ(chunk.holdColumnData()->updates.size(), std::size(cases));
}

TEST_F(ChunkClientFixture, OnlyAChangeOfOpaqueCubeMakesTheVisibilityStale)
{
    ChunkClient& chunk = map.chunk(0, 0);
    const PackedBlockPos pos = packBlockPos(1, 33, 1);
    struct Case
    {
        std::uint32_t id;
        bool stale;
    };
    // Each id replaces the one before it, starting from air. Glass and Leaves are not opaque
    // cubes, so nothing changes until Stone; kBrick for Stone swaps one opaque cube for another,
    // and Air removes it.
    const Case cases[] = {{Glass, false}, {Leaves, false}, {Stone, true}, {kBrick, false}, {Air, true}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.id);
        // Height 33 lies in section 2. The word is written afresh for each case, so a stale bit
        // from the case before cannot carry over.
        chunk.makeColumnDataUnique().visibility[2] = 0x1234;
        chunk.setBlockId(pos, test.id);
        // Going stale sets bit 30 and keeps the old bits: 0x1234 becomes 0x40001234.
        EXPECT_EQ(chunk.getVisibilityWord(2), test.stale ? 0x40001234u : 0x1234u);
    }
}

TEST_F(ChunkClientFixture, ABlockChangeMarksItsSectionAndTheSectionsItBorders)
{
    ChunkClient& chunk = map.chunk(2, 3);
    struct Case
    {
        int x, y, z;
        std::set<SectionCoord> marked;
    };
    // A block on a section's face also marks the section across that face, but no diagonal one:
    // (15, 15, 0) touches three faces and marks four sections. Heights 0 and 255 have no section
    // beyond them.
    const Case cases[] = {
        {5, 20, 5, {{2, 1, 3}}},
        {0, 20, 5, {{2, 1, 3}, {1, 1, 3}}},
        {5, 16, 5, {{2, 1, 3}, {2, 0, 3}}},
        {15, 15, 0, {{2, 0, 3}, {3, 0, 3}, {2, 1, 3}, {2, 0, 2}}},
        {5, 0, 5, {{2, 0, 3}}},
        {5, 255, 5, {{2, 15, 3}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(testing::Message() << test.x << "," << test.y << "," << test.z);
        map.marks.take();
        chunk.setBlockId(packBlockPos(test.x, test.y, test.z), Glass);
        EXPECT_EQ(map.marks.take(), test.marked);
    }
}

TEST_F(ChunkClientFixture, MarksOfSeveralBlocksBetweenTakesAreTheUnionOfTheirSections)
{
    // More sections in turn than the recorder keeps in mind, coming back with new borders.
    ChunkClient& chunk = map.chunk(2, 3);
    // The first five lie in sections 1, 2, 3, 5 and 6. The later ones return to sections 1 and 2
    // on their borders and add five neighbours, while the last adds nothing, which makes ten
    // marks.
    const int blocks[][3] = {{5, 20, 5}, {5, 40, 5}, {5, 60, 5}, {5, 84, 5}, {5, 100, 5},
                             {0, 20, 5}, {15, 21, 15}, {5, 16, 5}, {5, 36, 0}, {5, 20, 6}};
    map.marks.take();
    for (const auto& block : blocks)
        chunk.setBlockId(packBlockPos(block[0], block[1], block[2]), Glass);
    const std::set<SectionCoord> expected = {{2, 1, 3}, {2, 2, 3}, {2, 3, 3}, {2, 5, 3}, {2, 6, 3}, {1, 1, 3},
                                             {3, 1, 3}, {2, 1, 4}, {2, 0, 3}, {2, 2, 2}};
    EXPECT_EQ(map.marks.take(), expected);
}

TEST_F(ChunkClientFixture, FullLightModeAnswersByTheBlock)
{
    ChunkClient& chunk = map.chunk(0, 0);
    chunk.setBlockId(packBlockPos(1, 1, 1), Stone);
    chunk.setBlockId(packBlockPos(2, 1, 1), Glass);
    chunk.setLight(ChunkClient::LightR, packBlockPos(2, 1, 1), 7);
    // The mask, kept with committed ids, is read first.
    chunk.setBlockId(packBlockPos(3, 1, 1), Glass);
    chunk.applySections();
    // The block itself is Glass, which would answer 15; the Stone mask must make it answer 0.
    chunk.setBlockMask(packBlockPos(3, 1, 1), std::int32_t(Stone));
    map.maxLightMode = true;
    EXPECT_EQ(chunk.getSkyLight(packBlockPos(1, 1, 1)), 0);
    EXPECT_EQ(chunk.getSkyLight(packBlockPos(2, 1, 1)), 15);
    EXPECT_EQ(chunk.getSkyLight(packBlockPos(3, 1, 1)), 0);
    // The mode changes the answer and not the store: the 7 written above reads as 0 here and comes
    // back once the mode is off.
    EXPECT_EQ(chunk.getLightR(packBlockPos(2, 1, 1)), 0);
    map.maxLightMode = false;
    EXPECT_EQ(chunk.getLightR(packBlockPos(2, 1, 1)), 7);

    // Unlike switching the mode, this drops the stored light arrays and the list of update
    // records.
    chunk.resetLightForMaxLightMode();
    EXPECT_EQ(chunk.getLightArray(ChunkClient::LightR, 0), nullptr);
    EXPECT_TRUE(chunk.holdColumnData()->updates.empty());
}
}
}
