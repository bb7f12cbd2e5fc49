/*
 * Builds small pack files in memory, damages some of them, and checks what CLizArchive reads back.
 * buildPack lays out header, data and table, using putU32 for the numbers; the tests then use
 * putU32 again to patch single fields into false claims. The bytes go to a TempFolder, are opened
 * with openPack and are read by entry name. An entry that cannot be read must give a null pointer
 * and size zero, while a pack with a bad entry count still opens but offers no entries.
 */
#include "engine/resource/CLizArchive.h"

#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using ZEPH::CLizArchive;

namespace
{
struct PackEntry
{
    std::string name;
    std::string content;
    // 0 stores the content as is and 1 deflates it; another value, such as the 7 used below, must
    // make the entry unreadable.
    std::uint8_t compression = 0;
    // 1 marks a live entry; with 2 the entry stays in the table but must be neither read nor
    // found.
    std::uint8_t kind = 1;
};

// Writes the value low byte first over four bytes that must already exist: 0x7fffffff becomes ff
// ff ff 7f.
void putU32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string deflated(const std::string& content)
{
    // On the way in this is the room in the buffer, the worst case for this input; compress2
    // changes it to the length it really wrote.
    uLongf size = compressBound(content.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
              content.size(), 9);
    // Cuts the unused tail, because the length of this string becomes the stored size in the
    // table.
    out.resize(size);
    return out;
}

// Header, then every entry's stored bytes, then the table.
std::string buildPack(const std::vector<PackEntry>& entries)
{
    std::string bytes(CLizArchive::kHeaderSize, '\0');
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed;
    for (const PackEntry& entry : entries)
    {
        // Content under 8 bytes stays raw even when flagged as compressed, and the flag is still
        // written to the table, so a reader has to apply the same limit.
        const std::string stored =
            entry.compression == 1 && entry.content.size() >= 8 ? deflated(entry.content) : entry.content;
        // The offset must be taken before the bytes are appended; the first entry thus starts at
        // kHeaderSize.
        placed.emplace_back(std::uint32_t(bytes.size()), std::uint32_t(stored.size()));
        bytes += stored;
    }
    // The table starts where the data ends, so its position is known only now.
    putU32(bytes, 0, std::uint32_t(bytes.size()));
    putU32(bytes, 4, std::uint32_t(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        std::string raw(CLizArchive::kEntrySize, '\0');
        // The zero fill of raw ends the name. A name must stay shorter than the 64 bytes in front
        // of the offset field.
        std::memcpy(raw.data(), entries[i].name.data(), entries[i].name.size());
        putU32(raw, 64, placed[i].first);
        // Size after unpacking; the stored size goes to 72. The two differ only for deflated
        // content.
        putU32(raw, 68, std::uint32_t(entries[i].content.size()));
        putU32(raw, 72, placed[i].second);
        raw[76] = static_cast<char>(entries[i].compression);
        raw[77] = static_cast<char>(entries[i].kind);
        bytes += raw;
    }
    return bytes;
}

std::string readEntry(CLizArchive& pack, const char* name)
{
    // A value other than zero, so that a read which leaves the size alone shows up as a wrong
    // length.
    std::uint32_t size = 77;
    const std::uint8_t* data = pack.ReadFile(name, size);
    // Copies the bytes out, so the result does not depend on the archive's buffer after a later
    // read. An empty entry gives an empty string, distinct from the "<null>" of a failure.
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<null>");
}
}

TEST(CLizArchive, ReadsStoredAndCompressedEntriesIgnoringCase)
{
    TempFolder folder;
    const std::string big(5000, 'z');
    folder.write("a.pak", buildPack({{"Data/Readme.txt", "hello pack", 0},
                                     {"data/README.txt", "second spelling", 0},
                                     {"big.bin", big, 1},
                                     {"tiny.bin", "12345", 1},
                                     {"gone.txt", "deleted", 0, 2}}));
    CLizArchive pack;
    ASSERT_TRUE(pack.openPack(folder.str("a.pak")));

    struct Case
    {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Data/Readme.txt", "hello pack"},
        {"data/readme.txt", "hello pack"}, // the first of two spellings wins
        {"DATA/README.TXT", "hello pack"},
        {"big.bin", big},
        {"tiny.bin", "12345"}, // under 8 bytes: stored as is despite the flag
        {"gone.txt", "<null>"},
        {"missing", "<null>"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readEntry(pack, c.name), c.expected);
    }
    // Checked after the whole loop, so this is the text left once both the deleted and the missing
    // entry have been asked for.
    EXPECT_EQ(pack.getErrorText(), "Error in function CLizArchive::ReadFile, the file deleted is not existed!\n");

    // Unlike ReadFile, hasFile compares the case exactly; it leaves out the deleted entry as well.
    EXPECT_TRUE(pack.hasFile("Data/Readme.txt"));
    EXPECT_FALSE(pack.hasFile("data/readme.txt"));
    EXPECT_FALSE(pack.hasFile("gone.txt"));
}

TEST(CLizArchive, UnreadableEntriesGiveNullAndSizeZero)
{
    TempFolder folder;
    std::string pack = buildPack({{"bad.bin", std::string(100, 'q'), 1}, {"odd.bin", "content!", 7}});
    // Damage the compressed stream of the first entry.
    pack[CLizArchive::kHeaderSize + 4] ^= 0x55;
    // The first entry's data begins right after the pack header, and a zlib stream opens with a
    // two-byte header, so bytes 4 and 5 lie in the packed data itself.
    pack[CLizArchive::kHeaderSize + 5] ^= 0x55;
    folder.write("b.pak", pack);
    CLizArchive reader;
    ASSERT_TRUE(reader.openPack(folder.str("b.pak")));
    for (const char* name : {"bad.bin", "odd.bin"})
    {
        SCOPED_TRACE(name);
        std::uint32_t size = 99;
        EXPECT_EQ(reader.ReadFile(name, size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}

TEST(CLizArchive, OffsetsAndCountsOutsideTheFileAreRefused)
{
    TempFolder folder;
    std::string pastEnd = buildPack({{"a.txt", "abcdefgh", 0}});
    // With one entry the table is the last kEntrySize bytes of the pack, and 64 is the offset
    // field within it. The new offset, 1 GiB, is far past the end.
    putU32(pastEnd, pastEnd.size() - CLizArchive::kEntrySize + 64, 1u << 30); // data offset
    std::string hugeCount = buildPack({{"a.txt", "abcdefgh", 0}});
    putU32(hugeCount, 4, 0x7fffffff);
    std::string negativeCount = hugeCount;
    // Read as a signed 32-bit number this is -16, which a check against an upper limit alone would
    // let through.
    putU32(negativeCount, 4, 0xfffffff0);
    folder.write("end.pak", pastEnd);
    folder.write("count.pak", hugeCount);
    folder.write("negative.pak", negativeCount);
    folder.write("short.pak", "xy");

    CLizArchive reader;
    ASSERT_TRUE(reader.openPack(folder.str("end.pak")));
    EXPECT_EQ(readEntry(reader, "a.txt"), "<null>");
    for (const char* name : {"count.pak", "negative.pak", "short.pak"})
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(reader.openPack(folder.str(name)));
        // Starts at -1 so that the zero below must have been written by getEntries.
        std::int32_t count = -1;
        reader.getEntries(count);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(readEntry(reader, "a.txt"), "<null>");
    }
    EXPECT_FALSE(reader.openPack(folder.str("nothing.pak")));
    std::int32_t count = -1;
    EXPECT_EQ(reader.getEntries(count), nullptr);
}

TEST(CLizArchive, LargeBuffersAreDroppedBeforeTheNextRead)
{
    TempFolder folder;
    folder.write("c.pak", buildPack({{"big", std::string(3 << 20, 'b'), 0}, {"small", std::string(1024, 's'), 0}}));
    CLizArchive reader;
    ASSERT_TRUE(reader.openPack(folder.str("c.pak")));
    EXPECT_EQ(readEntry(reader, "big").size(), std::size_t(3 << 20));
    EXPECT_EQ(readEntry(reader, "small"), std::string(1024, 's'));
    // Exactly the size of the small entry: the 3 MiB buffer was let go, not reused.
    EXPECT_EQ(reader.getOutputCapacity(), 1024u);
}

TEST(CLizArchive, ClaimedSizesBeyondTheFileAreRefusedWithoutAllocating)
{
    TempFolder folder;
    // One entry each, the whole pack 152 bytes: its table claims 0xF0000000 content bytes.
    std::string stored = buildPack({{"huge", "", 0}});
    // An empty entry adds no data, so the table directly follows the header.
    putU32(stored, CLizArchive::kHeaderSize + 68, 0xF0000000u);
    std::string deflatedClaim = buildPack({{"huge", std::string(64, 'x'), 1}});
    putU32(deflatedClaim, deflatedClaim.size() - CLizArchive::kEntrySize + 68, 0xF0000000u);
    // Stored as is (under 8 bytes), but with fewer stored bytes than its size.
    std::string shortTiny = buildPack({{"huge", "1234567", 1}});
    // Leaves the size at 7 but claims only 3 stored bytes; copying 7 would read past the entry's
    // data.
    putU32(shortTiny, shortTiny.size() - CLizArchive::kEntrySize + 72, 3);
    folder.write("stored.pak", stored);
    folder.write("deflated.pak", deflatedClaim);
    folder.write("tiny.pak", shortTiny);
    ASSERT_EQ(stored.size(), 152u);

    // The claimed size is 3.75 GiB against a limit of 256 MiB, so the claim has to be refused
    // before memory is requested for it.
    EXPECT_WITHIN_ADDRESS_SPACE(std::size_t(256) << 20, {
        for (const char* name : {"stored.pak", "deflated.pak", "tiny.pak"})
        {
            SCOPED_TRACE(name);
            CLizArchive reader;
            ASSERT_TRUE(reader.openPack(folder.str(name)));
            std::uint32_t size = 99;
            EXPECT_EQ(reader.ReadFile("huge", size), nullptr);
            EXPECT_EQ(size, 0u);
            EXPECT_LE(reader.getOutputCapacity(), 4096u);
        }
    });
}

TEST(CLizArchive, ZeroLengthEntriesReadAsEmpty)
{
    TempFolder folder;
    folder.write("empty.pak", buildPack({{"stored", "", 0}, {"flagged", "", 1}}));
    CLizArchive reader;
    ASSERT_TRUE(reader.openPack(folder.str("empty.pak")));
    for (const char* name : {"stored", "flagged"})
    {
        SCOPED_TRACE(name);
        std::uint32_t size = 99;
        // Success with nothing to read: the size is zero as in a failure, so only the pointer
        // tells the two apart.
        EXPECT_NE(reader.ReadFile(name, size), nullptr);
        EXPECT_EQ(size, 0u);
    }
}
