/*
 * Takes a section through pending edits and committed ids: setBlockId writes to an overlay kept in
 * a registry, getBlockId reads that overlay over the committed data, and apply packs the edits
 * into 12-bit ids. The fixture attaches one section to a small in-memory registry, so a test can
 * watch overlays come and go. Sections attached under the same key share one overlay, while a
 * section given its data directly stands for one read from a map file.
 */
#include "logic/chunk/ChunkSection.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace QUADRON
{
namespace
{
// The map's registry in miniature: overlays by key, counting what the section asks of it.
class TestRegistry : public SectionOverlayRegistry
{
public:
    using Key = std::tuple<int, int, int>;

    // An unknown key answers null and adds no entry, so a lookup alone leaves the overlay count as
    // it was.
    std::shared_ptr<SectionOverlay> getSectionOverlay(const SectionKey& key) override
    {
        const auto found = overlays.find(keyOf(key));
        return found == overlays.end() ? nullptr : found->second;
    }
    // The map keeps one reference and the caller gets another, which is how two sections attached
    // under one key see the same edits.
    std::shared_ptr<SectionOverlay> createSectionOverlay(const SectionKey& key) override
    {
        auto overlay = std::make_shared<SectionOverlay>();
        overlays[keyOf(key)] = overlay;
        return overlay;
    }
    // Only the map's reference goes; a section that still holds the overlay keeps it alive.
    void releaseSectionOverlay(const SectionKey& key) override { overlays.erase(keyOf(key)); }

    static Key keyOf(const SectionKey& key) { return {key.chunkX, key.sectionIndex, key.chunkZ}; }

    std::map<Key, std::shared_ptr<SectionOverlay>> overlays;
};

class ChunkSectionTest : public ::testing::Test
{
protected:
    void SetUp() override { section.attach(&registry, key); }

    // Declared before the section and so destroyed after it, because attach hands the section this
    // object's address.
    TestRegistry registry;
    SectionKey key{3, 7, -2};
    ChunkSection section;
};
}

// Two ids take three bytes. 0xABC fills byte 0 with AB and the high half of byte 1 with C; 0x123
// puts its 1 in the low half and 23 in byte 2, and must leave the C alone.
TEST(SectionData, PacksBothEndsAroundTheSharedMiddleByte)
{
    SectionData data;
    data.setId(0, 0xABC);
    EXPECT_EQ(data.ids[0], 0xAB);
    EXPECT_EQ(data.ids[1], 0xC0);
    data.setId(1, 0x123);
    EXPECT_EQ(data.ids[1], 0xC1);
    EXPECT_EQ(data.ids[2], 0x23);
    EXPECT_EQ(data.getId(0), 0xABC);
    EXPECT_EQ(data.getId(1), 0x123);

    // 4096 ids at one and a half bytes each make 6144 bytes. The last index is odd, so its id has
    // the low half of byte 6142 and all of byte 6143.
    const int last = SectionData::blockIndex(15, 15, 15);
    ASSERT_EQ(last, 4095);
    data.setId(last, 0xFED);
    EXPECT_EQ(data.ids[6142], 0x0F);
    EXPECT_EQ(data.ids[6143], 0xED);
    EXPECT_EQ(data.getId(last), 0xFED);
    EXPECT_EQ(data.getId(4094), 0);
}

// A row read at once answers what its cells read one at a time: without ids, from committed
// ids, and under a few edits and under many (in the row, beside it, and a row away).
TEST_F(ChunkSectionTest, ARowReadsAsItsCellsDo)
{
    const auto expectRowsMatch = [&](const char* stage) {
        SCOPED_TRACE(stage);
        // x runs fastest, so a row starts at a multiple of 16; 4080 is the last one, 4096 - 16.
        for (const int first : {0, SectionData::blockIndex(0, 7, 9), 4080})
        {
            std::int32_t row[16];
            section.getBlockIdRow(first, row);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(row[i], section.getBlockId(first + i)) << first << " + " << i;
        }
    };
    expectRowsMatch("no ids");
    for (int x = 0; x < 16; ++x)
        section.setBlockId(x, 7, 9, 100 + x * 37);
    section.setBlockId(15, 15, 15, 0xFFF);
    section.apply();
    expectRowsMatch("committed");
    // 4097 does not fit 12 bits and 0 hides a committed block, so the row must take pending ids
    // whole and must not treat 0 as "no edit". The edit at z 10 lies in another row and must not
    // show up in this one.
    section.setBlockId(0, 7, 9, 4097);
    section.setBlockId(15, 7, 9, 0);
    section.setBlockId(3, 7, 10, 9);
    expectRowsMatch("a few edits");
    // With the three edits above and the two below, 21 cells are pending.
    for (int x = 0; x < 16; ++x)
        section.setBlockId(x, 0, 0, 200 + x);
    section.setBlockId(4, 7, 9, 55);
    section.setBlockId(14, 15, 15, 3);
    expectRowsMatch("many edits");
}

// The commit keeps the low 12 bits: 4097 is 0x1001 and becomes 1. The block is still counted, as
// the cut id is not 0.
TEST_F(ChunkSectionTest, IdAbove4095StaysWholeUntilApplyCutsIt)
{
    section.setBlockId(1, 2, 3, 4097);
    EXPECT_EQ(section.getBlockId(1, 2, 3), 4097);
    section.apply();
    EXPECT_EQ(section.getBlockId(1, 2, 3), 1);
    ASSERT_TRUE(section.getData());
    EXPECT_EQ(section.getData()->count, 1);
}

// Holding the result of getData makes the data shared, so apply has to write to a copy. A reader
// of the snapshot keeps id 5 and count 1 while the section goes on to ids 9 and 4.
TEST_F(ChunkSectionTest, ApplyWhileSharedLeavesTheSnapshotUnchanged)
{
    section.setBlockId(0, 0, 0, 5);
    section.apply();
    const std::shared_ptr<SectionData> snapshot = section.getData();

    section.setBlockId(0, 0, 0, 9);
    section.setBlockId(15, 15, 15, 4);
    section.apply();

    EXPECT_NE(section.getData(), snapshot);
    EXPECT_EQ(snapshot->getId(0), 5);
    EXPECT_EQ(snapshot->getId(4095), 0);
    EXPECT_EQ(snapshot->count, 1);
    EXPECT_EQ(section.getBlockId(0, 0, 0), 9);
    EXPECT_EQ(section.getBlockId(15, 15, 15), 4);
    EXPECT_EQ(section.getData()->count, 2);
}

// Extra values need committed data: they are refused before the first apply, and are gone once a
// commit leaves no id other than 0.
TEST_F(ChunkSectionTest, SectionWhoseIdsAllReturnToZeroEndsWithoutData)
{
    section.setBlockId(4, 4, 4, 7);
    section.setBlockId(5, 4, 4, 8);
    EXPECT_FALSE(section.setExtraValue(4, 4, 4, 3)); // no data yet: not stored
    EXPECT_EQ(section.getMask(4, 4, 4), 0);
    section.apply();
    EXPECT_TRUE(section.setExtraValue(4, 4, 4, 3));
    EXPECT_EQ(section.getMask(4, 4, 4), 3);

    section.setBlockId(4, 4, 4, 0);
    section.setBlockId(5, 4, 4, 4096); // cut to 0 by the commit
    section.apply();
    EXPECT_FALSE(section.getData());
    EXPECT_FALSE(section.hasData());
    EXPECT_EQ(section.getMask(4, 4, 4), 0);
}

// A map file's section header carries the count as it stands; a commit that runs it out
// must not drop the ids it left out.
TEST_F(ChunkSectionTest, ACountShortOfTheStoredIdsLosesNoBlockWhenItRunsOut)
{
    struct Case
    {
        const char* name;
        std::int32_t storedCount;
        int editedIndex;
        std::int32_t editedId;
        std::int32_t trueCount;
    };
    // A count kept only by adding and subtracting would reach 0 in both cases, 1 - 1 and -1 + 1,
    // though one and three blocks are stored. The expected counts are those of the ids themselves.
    const Case cases[] = {
        {"short count, a block removed", 1, 0, 0, 1},
        {"header read as negative, a block added", -1, 2, 9, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<SectionData>();
        data->setId(0, 5);
        data->setId(1, 6);
        data->count = c.storedCount;
        ChunkSection fromFile;
        fromFile.setData(data);
        EXPECT_TRUE(fromFile.setExtraValue(1, 0, 0, 4));

        fromFile.setBlockId(c.editedIndex, 0, 0, c.editedId);
        fromFile.apply();

        ASSERT_TRUE(fromFile.getData());
        EXPECT_EQ(fromFile.getData()->count, c.trueCount);
        EXPECT_EQ(fromFile.getBlockId(1, 0, 0), 6);
        EXPECT_EQ(fromFile.getBlockId(c.editedIndex, 0, 0), c.editedId);
        EXPECT_EQ(fromFile.getMask(1, 0, 0), 4);
    }
}

// Nothing is committed, so the committed id is 0 and writing 0 undoes the edit. With its last edit
// undone the overlay leaves the registry at once, without an apply.
TEST_F(ChunkSectionTest, SettingBackToTheCommittedIdReleasesTheOverlay)
{
    section.setBlockId(2, 3, 4, 11);
    EXPECT_EQ(registry.overlays.size(), 1u);
    EXPECT_TRUE(section.hasData());

    section.setBlockId(2, 3, 4, 0);
    EXPECT_TRUE(registry.overlays.empty());
    EXPECT_FALSE(section.hasData());
    EXPECT_EQ(section.getBlockId(2, 3, 4), 0);
}

TEST_F(ChunkSectionTest, AttachSeesEditsMadeBeforeTheSectionExisted)
{
    section.setBlockId(6, 6, 6, 21);
    ChunkSection again;
    again.attach(&registry, key);
    EXPECT_EQ(again.getBlockId(6, 6, 6), 21);

    // Only this section lets go of the overlay; the registry's entry stays for the others under
    // the key.
    again.dropOverlay();
    EXPECT_EQ(again.getBlockId(6, 6, 6), 0);
    EXPECT_EQ(registry.overlays.size(), 1u);
}

// A box found all air is answered again without a search while the generation stands: every
// way a section can come to hold data moves it, also through an overlay another copy shares.
TEST_F(ChunkSectionTest, EveryWayToTakeDataMovesTheContentGeneration)
{
    struct Case
    {
        const char* name;
        std::function<void(ChunkSection&, TestRegistry&)> change;
    };
    const Case cases[] = {
        {"committed ids", [](ChunkSection& s, TestRegistry&) { s.setData(std::make_shared<SectionData>()); }},
        {"a first edit", [](ChunkSection& s, TestRegistry&) { s.setBlockId(1, 2, 3, 5); }},
        {"an edited overlay taken over",
         [](ChunkSection& s, TestRegistry& r) {
             ChunkSection copy;
             copy.attach(&r, SectionKey{9, 0, 9});
             copy.setBlockId(0, 0, 0, 4);
             // Taken after the copy's own edit, which moves the generation as well. The check in
             // the loop below could not tell that move from the one attach has to make.
             const std::uint64_t before = ChunkSection::contentGeneration();
             s.attach(&r, SectionKey{9, 0, 9});
             EXPECT_TRUE(s.hasData());
             EXPECT_NE(ChunkSection::contentGeneration(), before);
         }},
    };
    int chunkX = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChunkSection fresh;
        // A new chunk x gives each case an unused key; an edited overlay left by an earlier case
        // would make the section hold data from the start.
        fresh.attach(&registry, SectionKey{++chunkX, 1, 2});
        ASSERT_FALSE(fresh.hasData());
        const std::uint64_t before = ChunkSection::contentGeneration();
        c.change(fresh, registry);
        EXPECT_TRUE(fresh.hasData());
        EXPECT_NE(ChunkSection::contentGeneration(), before);
    }
}
}
