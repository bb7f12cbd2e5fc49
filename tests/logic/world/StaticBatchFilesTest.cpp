/*
 * Checks both batch file formats byte for byte: files written out in hex are decoded, inspected
 * and encoded again, then patched in chosen places or cut short. Part batches go into a table
 * keyed by name, mesh batches into a list. Counts are big-endian in both formats, but the mesh
 * format stores its vertices, indices and atlas regions little-endian. A decode can return false
 * and still deliver the batches it could use, so the return value and the container have to be
 * looked at separately.
 */
#include "logic/world/StaticBatchStream.h"
#include "logic/world/StaticMeshBatchStream.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/support/AddressSpaceLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using QUADRON::StaticBatchStream;
using QUADRON::StaticBatchTable;
using QUADRON::StaticMeshBatchList;
using QUADRON::StaticMeshBatchStream;

// Turns two digits into one byte and ignores an odd digit left at the end. std::stoi throws when a
// pair does not start with a hex digit.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// The pointer leads into the string's own storage. Passing a temporary, as in
// bytesOf(fromHex(...)), works because the temporary lives until the whole decode expression has
// ended; a stored pointer would dangle.
const std::uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// One batch "abc": three vertices (0,0,0), (1,0,0), (0,2,0) with uvs, normal bytes 7f 7f ff and
// texture 5, colour ff 80 00 ff; indices 0 1 2; box (0,0,0)-(1,2,0).
const std::string PartFile = fromHex(
    "0000000001" "0300616263" "00000003"
    "00000000000000000000000000000000000000007f7fff05ff8000ff"
    "3f80000000000000000000003f800000000000007f7fff05ff8000ff"
    "000000004000000000000000000000003f8000007f7fff05ff8000ff"
    "00000003" "000000010002"
    "000000000000000000000000" "3f8000004000000000000000");

// One mesh batch: three 40-byte vertices, indices 0 1 2, box (0,0,0)-(1,0,1), one image "a.png"
// in a 64 x 32 atlas at (0,0,64,32), bloom, colour (1,.5,.25,1), discardAlpha .5, entity colour
// (.6,.6,.6,1), texture alpha on. Version 0 has one byte for discardAlpha.
std::string meshFile(bool versionOne)
{
    // The two versions differ in the first byte and in the width of discardAlpha, four bytes
    // against one, which is why the files are 236 and 233 bytes long.
    return fromHex(std::string(versionOne ? "01" : "00") + "00000001" "00000003"
                   "000000000000000000000000000000000000803f0000000000000000000000000000000000000000"
                   "0000803f0000000000000000000000000000803f000000000000803f000000000000003f00000000"
                   "00000000000000000000803f000000000000803f00000000000000000000803f000000000000003f"
                   "00000003" "000001000200"
                   "000000000000000000000000" "3f800000000000003f800000"
                   "00000001" "00000040" "00000020" "0500612e706e67" "00000000000000004000000020000000"
                   "01" "3f8000003f0000003e8000003f800000" + (versionOne ? "3f000000" : "00") +
                   "3f19999a3f19999a3f19999a3f800000" "01");
}

TEST(StaticBatchFiles, EmptyMapsWriteACountOfZeroAndReadBackNothing)
{
    EXPECT_EQ(StaticBatchStream::encode({}), fromHex("0000000000"));
    EXPECT_EQ(StaticMeshBatchStream::encode({}), fromHex("0100000000"));
    StaticBatchTable table;
    StaticMeshBatchList list;
    EXPECT_TRUE(StaticBatchStream::decode(bytesOf(fromHex("0000000000")), 5, table));
    EXPECT_TRUE(StaticMeshBatchStream::decode(bytesOf(fromHex("0100000000")), 5, list));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(list.empty());
}

TEST(StaticBatchFiles, APartBatchReadsAndWritesBackByteForByte)
{
    // That is 5 bytes of version and count, then a record of 127: 5 for the name, 4 + 3 * 28 for
    // vertices, 4 + 3 * 2 for indices and 24 for the box. The offsets patched in later tests rest
    // on this layout.
    ASSERT_EQ(PartFile.size(), 132u);
    StaticBatchTable table;
    ASSERT_TRUE(StaticBatchStream::decode(bytesOf(PartFile), PartFile.size(), table));
    ASSERT_EQ(table.count("abc"), 1u);
    const QUADRON::StaticBatchData& batch = table.at("abc");
    ASSERT_EQ(batch.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(batch.vertices[2].position[1], 2.0f);
    EXPECT_FLOAT_EQ(batch.vertices[1].uv[0], 1.0f);
    EXPECT_EQ(batch.vertices[0].normal[2], 255);
    EXPECT_EQ(batch.vertices[0].normal[3], 5);
    EXPECT_EQ(batch.vertices[0].colour[1], 128);
    EXPECT_EQ(batch.indices, (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_TRUE(batch.bounds.isValid);
    EXPECT_FLOAT_EQ(batch.bounds.vMax.y, 2.0f);
    // Neither the dirty flag nor the transform is stored in the file, so these two lines check the
    // state a decoded batch starts in.
    EXPECT_FALSE(batch.dirty);
    EXPECT_FLOAT_EQ(batch.transform[0], 1.0f);
    EXPECT_EQ(StaticBatchStream::encode(table), PartFile);
}

TEST(StaticBatchFiles, AMeshBatchRoundTripsInBothVersions)
{
    for (const bool versionOne : {true, false})
    {
        const std::string file = meshFile(versionOne);
        ASSERT_EQ(file.size(), versionOne ? 236u : 233u);
        StaticMeshBatchList list;
        ASSERT_TRUE(StaticMeshBatchStream::decode(bytesOf(file), file.size(), list)) << versionOne;
        ASSERT_EQ(list.size(), 1u);
        const QUADRON::StaticMeshBatchData& batch = *list[0];
        EXPECT_EQ(batch.vertices.size(), 3u);
        EXPECT_FLOAT_EQ(batch.vertices[1].uv1[0], 0.5f);
        EXPECT_EQ(batch.indices, (std::vector<std::uint16_t>{0, 1, 2}));
        EXPECT_EQ(batch.atlas.width, 64);
        EXPECT_EQ(batch.atlas.imageNames, (std::vector<ZEPH::String>{"a.png"}));
        EXPECT_EQ(batch.atlas.regions.at(0).width, 64);
        EXPECT_TRUE(batch.key.bloom);
        EXPECT_FLOAT_EQ(batch.key.customColor.b, 0.25f);
        EXPECT_FLOAT_EQ(batch.key.discardAlpha, versionOne ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ(batch.key.multiCalColor.r, 0.6f);
        EXPECT_EQ(batch.key.useTextureAlpha, 1);
        // Without a second argument encode writes version 1, as the test of empty maps shows, so
        // version 0 has to be asked for.
        EXPECT_EQ(StaticMeshBatchStream::encode(list, versionOne ? 1 : 0), file);
    }
}

TEST(StaticBatchFiles, AnUnknownPartBatchVersionIsNamedAndReadsNothing)
{
    LogCapture::install();
    std::string file = PartFile;
    file[0] = 7;
    StaticBatchTable table;
    EXPECT_FALSE(StaticBatchStream::decode(bytesOf(file), file.size(), table));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(LogCapture::countContaining("StaticBatchStream::readData cannot find version:7 "), 1u);
}

TEST(StaticBatchFiles, ANeverSetBoxKeepsItsSentinels)
{
    StaticBatchTable table;
    table["empty"];
    const std::string file = StaticBatchStream::encode(table);
    // The box fills the last 24 bytes as six floats, with no flag for validity. A box that was
    // never set therefore comes back with isValid true, and its sentinel extents are what still
    // marks it as empty.
    EXPECT_EQ(file.substr(file.size() - 24), fromHex("7f7ffffd7f7ffffd7f7ffffd007ffffd007ffffd007ffffd"));
    StaticBatchTable read;
    ASSERT_TRUE(StaticBatchStream::decode(bytesOf(file), file.size(), read));
    const ZEPH::Box& box = read.at("empty").bounds;
    EXPECT_TRUE(box.isValid);
    EXPECT_EQ(box.vMin.x, ZEPH::Box::EMPTY_MIN);
    EXPECT_EQ(box.vMax.z, ZEPH::Box::EMPTY_MAX);
}

// Records the renderer could not use are dropped; the rest of the file still reads.
TEST(StaticBatchFiles, UnusableBatchesAreDroppedAndTheOthersKept)
{
    LogCapture::install();
    // Each patch breaks one rule by the smallest step: index 3 with three vertices, a region at x
    // = 1 whose 64 pixels end at 65 in an atlas 64 wide, and an atlas width of 0x801 = 2049.
    struct Case
    {
        bool part;
        std::size_t offset;
        std::string bytes;
        const char* why;
    };
    const std::string mesh = meshFile(true);
    // The 38 bytes behind the region are bloom 1, colour 16, discardAlpha 4, entity colour 16 and
    // texture alpha 1. Going back 15 from the region passes the 7-byte name, the height and the
    // width, 4 bytes each, and so lands on the width.
    const std::size_t regionAt = mesh.size() - 38 - 16;
    const Case cases[] = {
        {true, 106, "0003", "index past the vertices"},
        {false, 5 + 4 + 120 + 4, "0300", "index past the vertices"},
        {false, regionAt, "01000000", "region outside the atlas"},
        {false, regionAt - 15, "00000801", "atlas wider than the packer's limit"},
    };
    for (const Case& c : cases)
    {
        std::string one = c.part ? PartFile : mesh;
        one.replace(c.offset, c.bytes.size() / 2, fromHex(c.bytes));
        if (c.part)
        {
            // A second, sound batch after the bad one.
            std::string two = PartFile.substr(0, 1) + fromHex("00000002") + one.substr(5) + PartFile.substr(5);
            // Header 5, first record 127 and name length 2 lead to the first letter of the second
            // name. Without the new name both records would be called "abc" and share one table
            // key.
            two[5 + 127 + 2] = 'x';
            StaticBatchTable table;
            EXPECT_FALSE(StaticBatchStream::decode(bytesOf(two), two.size(), table)) << c.why;
            EXPECT_EQ(table.size(), 1u) << c.why;
            EXPECT_EQ(table.count("xbc"), 1u) << c.why;
        }
        else
        {
            std::string two = mesh.substr(0, 1) + fromHex("00000002") + one.substr(5) + mesh.substr(5);
            StaticMeshBatchList list;
            EXPECT_FALSE(StaticMeshBatchStream::decode(bytesOf(two), two.size(), list)) << c.why;
            EXPECT_EQ(list.size(), 1u) << c.why;
        }
    }
    EXPECT_EQ(LogCapture::countContaining("dropped"), 4u);
}

// Every prefix is refused or read short without harm; huge counts size nothing.
TEST(StaticBatchFiles, PrefixesAndOversizedCountsAreRefusedWithinASmallAddressSpace)
{
    // The cap of 64 MiB makes an allocation sized from a huge count fail here instead of passing
    // unnoticed on a machine with plenty of memory.
    EXPECT_WITHIN_ADDRESS_SPACE(std::size_t(64) << 20, {
        const std::string mesh = meshFile(true);
        for (std::size_t size = 0; size < PartFile.size(); ++size)
        {
            // The loop stops one byte short of the full file, so the single record is incomplete
            // each time and must not reach the table.
            StaticBatchTable table;
            StaticBatchStream::decode(bytesOf(PartFile), size, table);
            EXPECT_TRUE(table.empty()) << size;
        }
        for (std::size_t size = 0; size < mesh.size(); ++size)
        {
            StaticMeshBatchList list;
            StaticMeshBatchStream::decode(bytesOf(mesh), size, list);
            EXPECT_TRUE(list.empty()) << size;
        }
        for (const char* count : {"7fffffff", "40000000", "0fffffff"})
        {
            // 0x40000000 vertices of 28 bytes make 7 * 2^32 bytes, and of 40 bytes 10 * 2^32. Both
            // become 0 in 32-bit arithmetic, so a size check done in 32 bits would let this count
            // through.
            const std::string huge = fromHex(std::string("00") + count);
            StaticBatchTable table;
            StaticBatchStream::decode(bytesOf(huge), huge.size(), table);
            StaticMeshBatchList list;
            std::string meshHuge = huge;
            meshHuge[0] = 1;
            StaticMeshBatchStream::decode(bytesOf(meshHuge), meshHuge.size(), list);
            // A count inside a record.
            std::string inner = PartFile;
            // The vertex count of a part record sits at 10, behind the 5-byte header and the
            // 5-byte name. Mesh records have no name, so theirs is at 5.
            inner.replace(10, 4, fromHex(count));
            StaticBatchStream::decode(bytesOf(inner), inner.size(), table);
            std::string innerMesh = mesh;
            innerMesh.replace(5, 4, fromHex(count));
            StaticMeshBatchStream::decode(bytesOf(innerMesh), innerMesh.size(), list);
            EXPECT_TRUE(table.empty() && list.empty()) << count;
        }
    });
}
}
