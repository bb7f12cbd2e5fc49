/*
 * Checks the chunk blob format against bytes packed by hand, and the sharing of parsed parts
 * between records. A golden blob and a record with the same content are built separately, so the
 * writer and the reader are each held against bytes the other did not make. Damaged, cut and
 * unknown blobs then go through the same readClient path. The last tests follow
 * RawChunkClientWeak: remember notes a record's parts weakly, and share swaps a new record's parts
 * for the remembered ones that are still alive.
 */
#include "logic/chunk/ChunkSerializer.h"
#include "logic/chunk/MapError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace QUADRON
{
namespace
{
using Bytes = std::vector<std::uint8_t>;

// Low byte first: 0x1234 goes out as 34 12.
void put16(Bytes& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Low half first, so 0x12345678 goes out as 78 56 34 12.
void put32(Bytes& out, std::uint32_t value)
{
    put16(out, std::uint16_t(value));
    put16(out, std::uint16_t(value >> 16));
}

// Steps by 7 and wraps at 256, so neighbouring bytes differ and a read that is off by a byte
// shows. Seed 1 gives 1, 8, 15 and so on.
void putFill(Bytes& out, std::size_t count, std::uint8_t seed)
{
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(std::uint8_t(seed + i * 7));
}

Bytes bytesOf(const ChunkOutputBuffer& buffer)
{
    return Bytes(buffer.data(), buffer.data() + buffer.size());
}

// The string is built from a range, so zero bytes inside the blob are kept.
ChunkBuffer bufferOf(const Bytes& bytes)
{
    return ChunkBuffer::fromString(std::string(bytes.begin(), bytes.end()));
}

// When the reader throws, the record keeps what was put into it up to then; the update count test
// looks at that.
void readClient(RawChunkClient& record, const Bytes& bytes)
{
    ChunkBuffer buffer = bufferOf(bytes);
    ChunkReader reader(buffer);
    ChunkSerializer::readClientChunk(record, reader);
}

// Tag 3 with section 0 (count 2), visibility word 0 = 0x12345678, one update record at
// x 15, z 0, y 255, a column table and block-light channel 1 present for section 2.
struct Tag3Golden
{
    Bytes bytes;
    std::size_t visibilityAt = 0;
    std::size_t updateCountAt = 0;
    std::size_t lightAt = 0;

    Tag3Golden()
    {
        put16(bytes, 3);
        put16(bytes, 2);
        putFill(bytes, 6144, 1);
        for (int i = 1; i < 16; ++i)
            put16(bytes, 0);
        // 2 + 2 + 6144 + 15 * 2 = 6178: the tag, the count and ids of section 0, and fifteen
        // headers of absent sections.
        visibilityAt = bytes.size();
        put32(bytes, 0x12345678);
        for (int i = 1; i < 16; ++i)
            put32(bytes, 0x3FFFFFFF);
        // 6178 + 16 * 4 = 6242, just behind the visibility words.
        updateCountAt = bytes.size();
        put32(bytes, 1);
        // The low four bits are z 0; x 15 and y 255 fill the twelve bits above with ones.
        put16(bytes, 0xFFF0);
        for (std::uint16_t value : {1, 2, 0xFFFF, 4})
            put16(bytes, value);
        putFill(bytes, 512, 9);
        // 6242 + 4 + 10 + 512 = 6768: the update count, one record of five 16-bit words, and the
        // column table.
        lightAt = bytes.size();
        // Four light groups of sixteen sections make 64 slots, one group after the other. Slot 2
        // is therefore section 2 of the first group, blockLight1. A zero header stands alone,
        // while the count of 1 is followed by its 2048 bytes.
        for (int i = 0; i < 64; ++i)
        {
            if (i == 2)
            {
                put16(bytes, 1);
                putFill(bytes, 2048, 5);
            }
            else
                put16(bytes, 0);
        }
    }
};

// The golden's content built from the record's side. The fills repeat putFill's formula with the
// same seeds 1, 9 and 5; change one side and the other has to follow.
RawChunkClient tag3Record()
{
    RawChunkClient record;
    record.sections[0] = std::make_shared<SectionData>();
    record.sections[0]->count = 2;
    for (int i = 0; i < 6144; ++i)
        record.sections[0]->ids[i] = std::uint8_t(1 + i * 7);
    auto client = std::make_shared<ChunkClientData>();
    // The other fifteen words keep what ChunkClientData starts with, for which the golden has
    // 0x3FFFFFFF.
    client->visibility[0] = 0x12345678;
    UpdateRecord update;
    update.x = 15;
    update.z = 0;
    update.y = 255;
    update.values[0] = 1;
    update.values[1] = 2;
    update.values[2] = 0xFFFF;
    update.values[3] = 4;
    client->updates.push_back(update);
    // 256 columns of two bytes, filled bytewise and copied over the 16-bit values, so that memory
    // holds the same bytes as the golden.
    std::uint8_t columns[512];
    for (int i = 0; i < 512; ++i)
        columns[i] = std::uint8_t(9 + i * 7);
    std::memcpy(client->heights, columns, sizeof columns);
    record.clientData = client;
    record.blockLight1[2] = std::make_shared<SectionLightData>();
    record.blockLight1[2]->count = 1;
    for (int i = 0; i < 2048; ++i)
        record.blockLight1[2]->nibbles[i] = std::uint8_t(5 + i * 7);
    return record;
}
}

// The tag takes 2 bytes and sixteen zero headers take 32.
TEST(ChunkSerializer, EmptyMapSideChunkIs34Bytes)
{
    ChunkSerializer::Sections sections;
    ChunkOutputBuffer buffer;
    ChunkSerializer::writeSections(sections, buffer);
    Bytes expected{3, 0};
    expected.resize(34, 0);
    EXPECT_EQ(bytesOf(buffer), expected);
}

TEST(ChunkSerializer, Tag3ClientBlobMatchesItsGoldenBothWays)
{
    const Tag3Golden golden;
    ChunkOutputBuffer buffer;
    ChunkSerializer::writeClientChunk(tag3Record(), buffer);
    ASSERT_EQ(bytesOf(buffer), golden.bytes);

    RawChunkClient record;
    readClient(record, golden.bytes);
    ASSERT_TRUE(record.sections[0]);
    EXPECT_EQ(record.sections[0]->count, 2);
    // The ids start at byte 4, behind the tag and the section's count.
    EXPECT_EQ(0, std::memcmp(record.sections[0]->ids, &golden.bytes[4], 6144));
    for (int i = 1; i < 16; ++i)
        EXPECT_FALSE(record.sections[i]);
    ASSERT_TRUE(record.clientData);
    EXPECT_EQ(record.clientData->visibility[0], 0x12345678u);
    ASSERT_EQ(record.clientData->updates.size(), 1u);
    const UpdateRecord& update = record.clientData->updates[0];
    EXPECT_EQ(update.x, 15);
    EXPECT_EQ(update.z, 0);
    EXPECT_EQ(update.y, 255);
    EXPECT_EQ(update.values[2], 0xFFFF);
    ASSERT_TRUE(record.blockLight1[2]);
    EXPECT_EQ(record.blockLight1[2]->count, 1);
    EXPECT_FALSE(record.skyLight[2]);
    EXPECT_FALSE(record.isEmpty());
}

// Tag 1 holds the sections and the visibility words, with no updates behind them. The header
// 0xFFFF reads as the signed count -1, and its ids follow all the same: a negative count does not
// mean an absent section.
TEST(ChunkSerializer, Tag1BlobOnBothSides)
{
    Bytes blob;
    put16(blob, 1);
    put16(blob, 0xFFFF); // count -1
    putFill(blob, 6144, 3);
    for (int i = 1; i < 16; ++i)
        put16(blob, 0);
    const std::size_t sectionsEnd = blob.size();
    // Each word has bit 31 set, so word 5 goes in as 0x80000005 and has to come out as 5.
    for (int i = 0; i < 16; ++i)
        put32(blob, 0x80000000u | std::uint32_t(i));

    // The map side stops after the sections, even when nothing follows them.
    const Bytes cut(blob.begin(), blob.begin() + sectionsEnd);
    ChunkBuffer mapBuffer = bufferOf(cut);
    ChunkReader mapReader(mapBuffer);
    ChunkSerializer::Sections sections;
    ChunkSerializer::readSections(sections, mapReader);
    ASSERT_TRUE(sections[0]);
    EXPECT_EQ(sections[0]->count, -1);

    RawChunkClient record;
    readClient(record, blob);
    ASSERT_TRUE(record.clientData);
    EXPECT_EQ(record.clientData->visibility[5], 5u); // bit 31 masked off
    EXPECT_TRUE(record.clientData->updates.empty());

    RawChunkClient shortRecord;
    EXPECT_THROW(readClient(shortRecord, cut), MapInvalidFormat);
}

// Section 0 exists but has count 0, so it may take no more than a zero header. Were its 6144 bytes
// of ids written as well, the reader would take them for the next headers and section 1 would come
// out wrong.
TEST(ChunkSerializer, ARecordHoldingNothingIsWrittenAsAbsentAndTheNextStillReads)
{
    ChunkSerializer::Sections sections;
    sections[0] = std::make_shared<SectionData>();
    sections[1] = std::make_shared<SectionData>();
    sections[1]->count = 5;
    std::memset(sections[1]->ids, 7, sizeof sections[1]->ids);
    ChunkOutputBuffer buffer;
    ChunkSerializer::writeSections(sections, buffer);

    ChunkBuffer written = bufferOf(bytesOf(buffer));
    ChunkReader reader(written);
    ChunkSerializer::Sections read;
    ChunkSerializer::readSections(read, reader);
    EXPECT_FALSE(read[0]);
    ASSERT_TRUE(read[1]);
    EXPECT_EQ(read[1]->count, 5);
    EXPECT_EQ(read[1]->ids[sizeof read[1]->ids - 1], 7);
    for (int i = 2; i < 16; ++i)
        EXPECT_FALSE(read[i]) << i;
}

// Writes, reads and writes again, then compares the two blobs, which covers the stored fields
// without naming them. Something the first write lost would be missing from both blobs, so the
// number of updates is also compared with the source record.
TEST(ChunkSerializer, RandomRecordsSurviveWriteAndRead)
{
    // The fixed seed gives the same records on each run, so a failing round can be repeated.
    std::mt19937 random(20);
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        RawChunkClient record;
        record.clientData = std::make_shared<ChunkClientData>();
        for (int i = 0; i < 16; ++i)
        {
            if (random() % 2)
            {
                record.sections[i] = std::make_shared<SectionData>();
                // Starts at 1, since a section with count 0 would be written as absent and its
                // random ids lost.
                record.sections[i]->count = 1 + int(random() % 4096);
                for (auto& byte : record.sections[i]->ids)
                    byte = std::uint8_t(random());
            }
            std::shared_ptr<SectionLightData>* groups[] = {record.skyLight, record.blockLight1, record.blockLight2,
                                                          record.blockLight3};
            for (auto* group : groups)
                if (random() % 3 == 0)
                {
                    group[i] = std::make_shared<SectionLightData>();
                    group[i]->count = 1 + int(random() % 100);
                    for (auto& byte : group[i]->nibbles)
                        byte = std::uint8_t(random());
                }
            // Bit 31 stays clear, because a reader that masks it off would make the second blob
            // differ from the first.
            record.clientData->visibility[i] = random() & 0x7FFFFFFF;
        }
        for (auto& column : record.clientData->heights)
            column = std::uint16_t(random());
        record.clientData->updates.resize(random() % 50);
        for (UpdateRecord& update : record.clientData->updates)
        {
            // The ranges fit the packed form: four bits each for x and z, eight for y, and sixteen
            // for each value below.
            update.x = std::uint8_t(random() % 16);
            update.z = std::uint8_t(random() % 16);
            update.y = int(random() % 256);
            for (auto& value : update.values)
                value = int(random() % 65536);
        }

        // A capacity of 1 makes this buffer grow again and again during the write, while the
        // second one starts at its default. Equal blobs thus also show that growing loses no
        // bytes.
        ChunkOutputBuffer first(1);
        ChunkSerializer::writeClientChunk(record, first);
        RawChunkClient read;
        readClient(read, bytesOf(first));
        ChunkOutputBuffer second;
        ChunkSerializer::writeClientChunk(read, second);
        EXPECT_EQ(bytesOf(first), bytesOf(second));
        EXPECT_EQ(read.clientData->updates.size(), record.clientData->updates.size());
    }
}

// Each cut ends in another part of the layout, so the reads of tag, headers, ids, words and light
// all have to notice the end by themselves and report it with the same error.
TEST(ChunkSerializer, CutBlobsAreRefused)
{
    const Tag3Golden golden;
    struct Case
    {
        const char* where;
        std::size_t length;
    };
    // The visibility cut ends in the third word, at bytes 8 to 11. In the light cut two zero
    // headers take 4 bytes and the present one 2, so 7 leaves a single byte of the 2048.
    const Case cases[] = {
        {"inside the tag", 1},
        {"inside a section header", 3},
        {"inside the ids", 100},
        {"inside the visibility words", golden.visibilityAt + 10},
        {"inside the update count", golden.updateCountAt + 2},
        {"inside a light group", golden.lightAt + 7},
        {"one byte short", golden.bytes.size() - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.where);
        const Bytes cut(golden.bytes.begin(), golden.bytes.begin() + c.length);
        RawChunkClient record;
        try
        {
            readClient(record, cut);
            ADD_FAILURE() << "no error";
        }
        catch (const MapInvalidFormat& error)
        {
            EXPECT_STREQ(error.what(), "exceed the end of reader buffer");
        }
    }
}

// 600 bytes hold at most 60 records of 10 bytes, far fewer than the 4294967295 announced. Capacity
// 0 shows that the count was held against the bytes left before the vector took memory. The client
// data is already in the record when the error comes.
TEST(ChunkSerializer, UpdateCountBeyondTheBytesLeftIsRefusedBeforeAllocating)
{
    Tag3Golden golden;
    Bytes blob(golden.bytes.begin(), golden.bytes.begin() + golden.updateCountAt);
    put32(blob, 0xFFFFFFFF);
    putFill(blob, 600, 0);
    RawChunkClient record;
    EXPECT_THROW(readClient(record, blob), MapInvalidFormat);
    ASSERT_TRUE(record.clientData);
    EXPECT_EQ(record.clientData->updates.capacity(), 0u);
}

// An unknown tag is no error: both readers return normally and change nothing. Comparing the
// pointers would also catch a section replaced by an equal one.
TEST(ChunkSerializer, UnknownTagLeavesTheRecordUntouched)
{
    RawChunkClient record;
    auto section = std::make_shared<SectionData>();
    record.sections[4] = section;
    Bytes blob;
    put16(blob, 7);
    put16(blob, 0);
    readClient(record, blob);
    EXPECT_EQ(record.sections[4], section);
    EXPECT_FALSE(record.clientData);

    ChunkBuffer buffer = bufferOf(blob);
    ChunkReader reader(buffer);
    ChunkSerializer::Sections sections;
    sections[4] = section;
    ChunkSerializer::readSections(sections, reader);
    EXPECT_EQ(sections[4], section);
}

// Client data that still has its starting values counts as empty, and one height other than 0 ends
// that. The second half makes records of equal content but separate parts, so equal pointers can
// only come from share.
TEST(RawChunkClient, EmptyTestAndWeakSharing)
{
    RawChunkClient record;
    EXPECT_TRUE(record.isEmpty());
    record.clientData = std::make_shared<ChunkClientData>();
    EXPECT_TRUE(record.isEmpty());
    record.clientData->heights[100] = 1;
    EXPECT_FALSE(record.isEmpty());

    RawChunkClient first = tag3Record();
    RawChunkClientWeak twin;
    twin.remember(first);
    RawChunkClient second = tag3Record();
    twin.share(second);
    EXPECT_EQ(second.sections[0], first.sections[0]);
    EXPECT_EQ(second.blockLight1[2], first.blockLight1[2]);

    // The second record took over the first one's parts, so both have to let go before the twin's
    // weak references expire.
    first = RawChunkClient();
    second = RawChunkClient();
    RawChunkClient third = tag3Record();
    const auto fresh = third.sections[0];
    twin.share(third);
    EXPECT_EQ(third.sections[0], fresh); // nothing alive: the twin remembers the new one
}

// A record with a fresh part in every one of its 81 slots, each made as the parser makes them.
RawChunkClient fullRecord()
{
    // Fresh parts throughout, so two living records have an address in common only after share.
    RawChunkClient record;
    for (int i = 0; i < 16; ++i)
    {
        record.sections[i] = makeChunkPart<SectionData>();
        record.skyLight[i] = makeChunkPart<SectionLightData>();
        record.blockLight1[i] = makeChunkPart<SectionLightData>();
        record.blockLight2[i] = makeChunkPart<SectionLightData>();
        record.blockLight3[i] = makeChunkPart<SectionLightData>();
    }
    record.clientData = makeChunkPart<ChunkClientData>();
    return record;
}

// Every part slot of the record, in an order of the test's own.
template <typename Record, typename Visit>
void forEachPart(Record& record, Visit visit)
{
    // The light groups are arrays of one type and fit one list; sections and client data have
    // other types, so visit must accept all three. Slots 0 to 63 are light, 64 to 79 sections, and
    // 80 is the client data.
    for (int i = 0; i < 16; ++i)
        for (auto* group : {&record.skyLight, &record.blockLight1, &record.blockLight2, &record.blockLight3})
            visit((*group)[i]);
    for (auto& section : record.sections)
        visit(section);
    visit(record.clientData);
}

// The addresses name the parts without keeping them alive. Compare them only while the parts live,
// as a freed address can be used again.
std::vector<const void*> partsOf(const RawChunkClient& record)
{
    std::vector<const void*> parts;
    forEachPart(record, [&parts](const auto& part) { parts.push_back(part.get()); });
    return parts;
}

// Each slot keeps its own twin: with every other part still held elsewhere, a share takes
// exactly those, and remembers the new parts in the other slots for the next reader.
TEST(RawChunkClient, SharingPairsEverySlotWithItsOwnTwin)
{
    RawChunkClientWeak twin;
    std::vector<const void*> first;
    // A shared_ptr to const void can own a part of whichever type.
    std::vector<std::shared_ptr<const void>> holders;
    {
        RawChunkClient written = fullRecord();
        twin.remember(written);
        first = partsOf(written);
        std::size_t slot = 0;
        forEachPart(written, [&holders, &slot](const auto& part) {
            // Of the 81 slots the 41 even ones stay held: all of skyLight and blockLight2, every
            // other section, and the client data in slot 80. The remaining parts die with the
            // written record at the end of this block.
            if (slot++ % 2 == 0)
                holders.push_back(part);
        });
    }
    RawChunkClient second = fullRecord();
    const std::vector<const void*> fresh = partsOf(second);
    twin.share(second);
    const std::vector<const void*> shared = partsOf(second);
    // The second record has to be alive here, as it is the only owner of the parts remembered for
    // the odd slots.
    RawChunkClient third = fullRecord();
    twin.share(third);
    const std::vector<const void*> sharedAgain = partsOf(third);
    ASSERT_EQ(shared.size(), 81u);
    for (std::size_t slot = 0; slot < shared.size(); ++slot)
    {
        const void* expected = slot % 2 == 0 ? first[slot] : fresh[slot];
        EXPECT_EQ(shared[slot], expected) << "slot " << slot;
        EXPECT_EQ(sharedAgain[slot], expected) << "slot " << slot;
    }
}

// A weak reference can tell that its part has died, which a bare address cannot.
std::vector<std::weak_ptr<const void>> watchersOf(const RawChunkClient& record)
{
    std::vector<std::weak_ptr<const void>> watchers;
    forEachPart(record, [&watchers](const auto& part) { watchers.emplace_back(part); });
    return watchers;
}

bool allExpired(const std::vector<std::weak_ptr<const void>>& watchers)
{
    return std::all_of(watchers.begin(), watchers.end(), [](const auto& watcher) { return watcher.expired(); });
}

// A write replaces every twin even while the parts it replaces are still held, and the twins
// keep nothing alive: once the last holder of a remembered part lets go, it is gone, and the
// next read keeps what it parsed rather than an old part someone still holds.
TEST(RawChunkClient, TwinsFollowTheLatestPartsAndKeepNoneAlive)
{
    RawChunkClientWeak twin;
    // Lives to the end of the test, so a twin that replaced only expired parts would still hand
    // these out.
    RawChunkClient stale = fullRecord();
    twin.remember(stale);
    RawChunkClient written = fullRecord();
    twin.remember(written);

    RawChunkClient read = fullRecord();
    twin.share(read);
    EXPECT_EQ(partsOf(read), partsOf(written));

    const auto watchers = watchersOf(written);
    // After share the read record holds the same parts as the written one, so neither may keep
    // them for the watchers to expire.
    written = RawChunkClient();
    read = RawChunkClient();
    EXPECT_TRUE(allExpired(watchers));

    RawChunkClient parsed = fullRecord();
    const std::vector<const void*> fresh = partsOf(parsed);
    twin.share(parsed);
    EXPECT_EQ(partsOf(parsed), fresh);
    // The share before remembered the parsed parts, and they are still held, so this reader gets
    // them instead of its own.
    RawChunkClient again = fullRecord();
    twin.share(again);
    EXPECT_EQ(partsOf(again), fresh);

    // A removal remembers an empty record: the parts still held from before it are not handed
    // out again.
    twin.remember(RawChunkClient());
    RawChunkClient afterRemoval = fullRecord();
    const std::vector<const void*> ownParts = partsOf(afterRemoval);
    twin.share(afterRemoval);
    EXPECT_EQ(partsOf(afterRemoval), ownParts);
}

// 3 + 10 bytes need room for 13. Each step adds half the capacity, rounded down: 4 + 2 = 6, 6 + 3
// = 9, 9 + 4 = 13, which just fits.
TEST(ChunkOutputBuffer, GrowsByHalfUntilTheBytesFit)
{
    ChunkOutputBuffer buffer(4);
    const std::uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    buffer.append(bytes, 3);
    buffer.append(bytes, 10); // 4 -> 6 -> 9 -> 13
    EXPECT_EQ(buffer.capacity(), 13u);
    EXPECT_EQ(buffer.size(), 13u);
    EXPECT_EQ(buffer.data()[12], 10);

    ChunkOutputBuffer tiny;
    tiny.append(bytes, 5);
    EXPECT_EQ(tiny.capacity(), 5u);
}
}
