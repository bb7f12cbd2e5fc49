/*
 * Tests MapFile<0>, which keeps chunks in region files of 32 by 32 chunks and blobs in files of
 * their own under one folder, and the compression beneath it. A save fills a WriteBatch made on
 * the file and hands it to writeChanges. To see what reached the disk, a test reads the raw files,
 * opens another MapFile on the folder or asks a separate Python tool, which tests must precede
 * with requirePython. Several tests damage or cut the files and check how far the failure reaches.
 */
#include "logic/mapfile/RegionMapFile.h"

#include "engine/resource/ZipResourceManager.h"
#include "logic/chunk/MapError.h"
#include "logic/mapfile/Anvil.h"
#include "logic/mapfile/ChunkCompression.h"
#include "logic/mapfile/MapFileIO.h"
#include "tests/logic/mapfile/MapFileTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolderRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace QUADRON
{
namespace
{
// One line of the tool's output: where a chunk lies in the region file, in sectors of 4096 bytes,
// the length of its compressed data, and its inflated blob in hex, or the word "damaged" where the
// tool could not inflate it.
struct ToolChunk
{
    int slot = 0;
    int offset = 0;
    int count = 0;
    std::size_t payloadLength = 0;
    std::string blobHex;
};

class RegionMapFileTest : public ::testing::Test
{
protected:
    std::string bytesOf(const ChunkBuffer& buffer) const
    {
        return std::string(reinterpret_cast<const char*>(buffer.begin()), buffer.size());
    }

    // The batch is made on the file it will be written to, and a put already changes the file's
    // loaded region; writeChanges brings it to the disk and answers whether all of it was saved.
    bool save(MapFile<0>& file, ChunkKey key, const std::string& blob)
    {
        MapFile<0>::WriteBatch batch(file);
        batch.putChunk(key, blob.data(), blob.size());
        return file.writeChanges(batch);
    }

    // Fails the test instead of skipping it, so a machine without python3 cannot report these
    // tests as passed.
    void requirePython()
    {
        if (!toolExists("python3"))
            GTEST_FAIL() << "python3 is not installed; scripts/install-deps.sh installs it";
    }

    // The independent reader's view of a region file.
    std::vector<ToolChunk> readWithTool(const std::string& path)
    {
        std::string output;
        EXPECT_TRUE(runCommand(std::string("python3 ") + PELORIN_REGION_TOOL + " read '" + path + "'", output))
            << output;
        std::vector<ToolChunk> chunks;
        std::istringstream lines(output);
        ToolChunk chunk;
        // Four numbers, then the rest of the line as the blob: "5 2 1 20 0aff" gives slot 5,
        // offset 2, count 1, length 20 and "0aff". The loop ends at the first line that does not
        // begin with four numbers.
        while (lines >> chunk.slot >> chunk.offset >> chunk.count >> chunk.payloadLength)
        {
            std::getline(lines, chunk.blobHex);
            // getline keeps the space after the last number. On a line with no blob the search
            // gives npos, and the erase then leaves an empty string.
            chunk.blobHex.erase(0, chunk.blobHex.find_first_not_of(' '));
            chunks.push_back(chunk);
        }
        return chunks;
    }

    // GoogleTest makes a new fixture object for each test, so each starts with an empty folder of
    // its own.
    TemporaryMapFolder folder{"region"};
};
}

TEST_F(RegionMapFileTest, ChunkMinusOneLivesInRegionMinusOneAtSlot1023)
{
    requirePython();
    MapFile<0> file(folder.path().string().c_str());
    ASSERT_TRUE(save(file, makeChunkKey(-1, -1), "blob of -1,-1"));
    // Region coordinates round down: chunk -1 is local 31 of region -1, as -1 * 32 + 31 = -1. The
    // slot is local x * 32 + local z, here 31 * 32 + 31 = 1023.
    const std::string path = folder.file("r.-1.-1.mca");
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<ToolChunk> chunks = readWithTool(path);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].slot, 1023);
    // Sectors 0 and 1 are the header, so the first chunk starts at sector 2.
    EXPECT_EQ(chunks[0].offset, 2);
    EXPECT_EQ(chunks[0].blobHex, toHex("blob of -1,-1"));
}

TEST_F(RegionMapFileTest, SectorCountsFollowThePayloadLength)
{
    EXPECT_EQ(AnvilRegion::sectorsFor(0), 0u);
    // Each record puts a length of four bytes and one byte for the compression type before its
    // payload: 4091 + 5 = 4096 fills one sector exactly, and 4092 + 5 = 4097 needs a second.
    EXPECT_EQ(AnvilRegion::sectorsFor(4091), 1u);
    EXPECT_EQ(AnvilRegion::sectorsFor(4092), 2u);

    requirePython();
    // Incompressible blobs of 4080 and 4081 bytes deflate to stored blocks 11 bytes longer.
    MapFile<0> file(folder.path().string().c_str());
    MapFile<0>::WriteBatch batch(file);
    const std::string small = randomBytes(4080, 1);
    const std::string large = randomBytes(4081, 2);
    batch.putChunk(makeChunkKey(0, 0), small.data(), small.size());
    batch.putChunk(makeChunkKey(0, 1), large.data(), large.size());
    batch.putChunk(makeChunkKey(0, 2), "after", 5);
    ASSERT_TRUE(file.writeChanges(batch));

    const std::vector<ToolChunk> chunks = readWithTool(folder.file("r.0.0.mca"));
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].payloadLength, 4091u);
    EXPECT_EQ(chunks[0].count, 1);
    EXPECT_EQ(chunks[1].payloadLength, 4092u);
    EXPECT_EQ(chunks[1].count, 2);
    // Records follow one another without gaps: 2 header sectors, 1 for the small chunk and 2 for
    // the large one put the third at sector 5.
    EXPECT_EQ(chunks[2].offset, 5);
    EXPECT_EQ(chunks[1].blobHex, toHex(large));
}

TEST_F(RegionMapFileTest, FileOfTheIndependentWriterReadsBack)
{
    requirePython();
    const std::string path = folder.file("r.1.-2.mca");
    const std::string first = randomBytes(5000, 3);
    std::string output;
    ASSERT_TRUE(runCommand(std::string("python3 ") + PELORIN_REGION_TOOL + " write '" + path + "' 0 5:" + toHex(first) +
                               " 1000:" + toHex("tail"),
                           output));

    MapFile<0> file(folder.path().string().c_str());
    // Slot 5 of region (1, -2) is local x 0, local z 5; slot 1000 is local x 31, local z 8.
    EXPECT_EQ(bytesOf(file.readChunk(makeChunkKey(32, -64 + 5))), first);
    EXPECT_EQ(bytesOf(file.readChunk(makeChunkKey(32 + 31, -64 + 8))), "tail");
    // Slot 0 was not written by the tool; a chunk absent from an existing region reads as empty
    // and raises nothing.
    EXPECT_TRUE(file.readChunk(makeChunkKey(32, -64)).empty());
    const auto regions = file.listRegions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], MapFile<0>::RegionPos(1, -2));
}

TEST_F(RegionMapFileTest, RegionsAreListedOnlyWhereEveryBlockOfThemFitsTheIntRange)
{
    // A region is 512 blocks wide. Region 4194303 ends at block 4194303 * 512 + 511 = 2147483647
    // and region -4194304 starts at -2147483648, the two ends of an int, so one step further is
    // out. For 67108864 even the chunk coordinate, times 32, is 2^31.
    const char* names[] = {"r.4194303.-4194304.mca", "r.4194304.0.mca", "r.0.-4194305.mca", "r.67108864.0.mca",
                           "r.-2147483648.0.mca", "r.2147483647.2147483647.mca"};
    // 8192 zero bytes make a complete header without chunks, so the files differ in nothing but
    // their names.
    for (const char* name : names)
        std::ofstream(folder.file(name), std::ios::binary) << std::string(8192, '\0');
    MapFile<0> file(folder.path().string().c_str());
    const auto regions = file.listRegions();
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0], MapFile<0>::RegionPos(4194303, -4194304));
}

TEST_F(RegionMapFileTest, DamagedStreamsRaiseAndTheOtherChunksReadAsWritten)
{
    requirePython();
    const std::string path = folder.file("r.0.0.mca");
    const std::string blobs[] = {std::string(600, 'a') + "end", randomBytes(3000, 5), "a short blob of text",
                                 randomBytes(200, 6)};
    std::string command = std::string("python3 ") + PELORIN_REGION_TOOL + " write '" + path + "' 6";
    for (std::size_t slot = 0; slot < std::size(blobs); ++slot)
        command += " " + std::to_string(slot) + ":" + toHex(blobs[slot]);
    std::string output;
    ASSERT_TRUE(runCommand(command, output)) << output;
    // Slot 1's stream cut in half, slot 2's with a byte flipped; every length word stays consistent.
    const std::string damage = std::string("python3 ") + PELORIN_REGION_TOOL + " damage '" + path + "' 1:cut 2:flip";
    ASSERT_TRUE(runCommand(damage, output)) << output;

    const std::vector<ToolChunk> judged = readWithTool(path);
    ASSERT_EQ(judged.size(), std::size(blobs));
    // The tool's verdicts are pinned down before the loop below relies on them; otherwise a tool
    // that found no damage would leave the throwing branch untested.
    EXPECT_EQ(judged[0].blobHex, toHex(blobs[0]));
    EXPECT_EQ(judged[1].blobHex, "damaged");
    EXPECT_EQ(judged[2].blobHex, "damaged");
    EXPECT_EQ(judged[3].blobHex, toHex(blobs[3]));
    MapFile<0> file(folder.path().string().c_str());
    for (const ToolChunk& chunk : judged)
    {
        SCOPED_TRACE(chunk.slot);
        // The reverse of the slot formula: slot 3 is chunk (0, 3) of region (0, 0).
        const ChunkKey key = makeChunkKey(chunk.slot / 32, chunk.slot % 32);
        if (chunk.blobHex == "damaged")
        {
            EXPECT_THROW(file.readChunk(key), MapInvalidFormat);
        }
        else
        {
            EXPECT_EQ(toHex(bytesOf(file.readChunk(key))), chunk.blobHex);
        }
    }
}

// The fixture was saved by the build that inflated with zlib: its blobs read back whole, the
// independent reader sees a file saved now as it sees the fixture, and the saves match byte for
// byte but for the time stamps.
TEST_F(RegionMapFileTest, FileSavedWhileZlibInflatedReadsAndSavesAlike)
{
    requirePython();
    std::string repeated;
    // The same seed each round repeats one block of 997 bytes, 1595200 bytes in all. That is more
    // than the 255 sectors (1044480 bytes) a chunk may take, so it can be saved only because the
    // repeats compress well.
    for (int i = 0; i < 1600; ++i)
        repeated += randomBytes(997, 13); // outgrows the first inflate buffer
    const std::string blobs[] = {"kept", randomBytes(5000, 11), std::string(300, 'q') + randomBytes(100, 12),
                                 repeated};
    MapFile<0> file(folder.path().string().c_str());
    MapFile<0>::WriteBatch batch(file);
    for (std::size_t slot = 0; slot < std::size(blobs); ++slot)
        batch.putChunk(makeChunkKey(int(slot) / 32, int(slot) % 32), blobs[slot].data(), blobs[slot].size());
    ASSERT_TRUE(file.writeChanges(batch));

    const std::string saved = readFile(folder.file("r.0.0.mca"));
    const std::string fixture = readFile(PELORIN_REGION_SAVED_BY_ZLIB);
    constexpr std::size_t kSector = 4096;
    ASSERT_EQ(saved.size(), fixture.size());
    // Sector 0 holds the offsets and counts, and sector 1, bytes 4096 to 8191, the time stamps.
    // Only sector 1 is left out, so the records must match along with their order and padding.
    EXPECT_TRUE(saved.compare(0, kSector, fixture, 0, kSector) == 0);
    EXPECT_TRUE(saved.compare(2 * kSector, std::string::npos, fixture, 2 * kSector, std::string::npos) == 0);

    const std::vector<ToolChunk> judgedNow = readWithTool(folder.file("r.0.0.mca"));
    const std::vector<ToolChunk> judgedFixture = readWithTool(PELORIN_REGION_SAVED_BY_ZLIB);
    ASSERT_EQ(judgedFixture.size(), std::size(blobs));
    ASSERT_EQ(judgedNow.size(), judgedFixture.size());
    // A MapFile finds a region by its file name, and this folder already has an r.0.0.mca from the
    // save above, so the fixture is copied under that name into a second folder.
    TemporaryMapFolder old("region");
    std::filesystem::copy_file(PELORIN_REGION_SAVED_BY_ZLIB, old.file("r.0.0.mca"));
    MapFile<0> oldFile(old.path().string().c_str());
    for (std::size_t i = 0; i < judgedFixture.size(); ++i)
    {
        SCOPED_TRACE(i);
        const ToolChunk& chunk = judgedFixture[i];
        EXPECT_EQ(judgedNow[i].slot, chunk.slot);
        EXPECT_EQ(judgedNow[i].offset, chunk.offset);
        EXPECT_EQ(judgedNow[i].count, chunk.count);
        EXPECT_EQ(judgedNow[i].payloadLength, chunk.payloadLength);
        EXPECT_EQ(judgedNow[i].blobHex, chunk.blobHex);
        // The blob is looked up by the slot the tool reports, as each blob was put into the slot
        // of its own index.
        EXPECT_EQ(chunk.blobHex, toHex(blobs[chunk.slot]));
        EXPECT_EQ(toHex(bytesOf(oldFile.readChunk(makeChunkKey(chunk.slot / 32, chunk.slot % 32)))), chunk.blobHex);
    }
}

TEST_F(RegionMapFileTest, EveryCutOfAStreamIsRefused)
{
    const std::string blob = std::string(300, 'q') + randomBytes(100, 8);
    ChunkCompression::Bytes stream;
    ASSERT_TRUE(ChunkCompression::deflate(blob.data(), blob.size(), stream));
    // The whole stream has to inflate first, so that the refusals below can only come from the
    // cut.
    EXPECT_EQ(ChunkCompression::inflate(stream.data(), stream.size()).size(), blob.size());
    // Goes up to size - 1, where a single byte is missing from the end: a stream is refused even
    // when nearly all of its data could be inflated.
    for (std::size_t cut = 1; cut < stream.size(); ++cut)
    {
        SCOPED_TRACE(cut);
        EXPECT_THROW(ChunkCompression::inflate(stream.data(), cut), MapInvalidFormat);
    }
}

// The child process may make no file longer than the limit, as a disk that fills during the save.
TEST_F(RegionMapFileTest, SaveCutByAFullDiskAnswersFalseAndKeepsTheOldFilesWhole)
{
    const ChunkKey key = makeChunkKey(1, 1);
    {
        MapFile<0> file(folder.path().string().c_str());
        MapFile<0>::WriteBatch batch(file);
        batch.putChunk(key, "old chunk", 9);
        batch.putBlob("metadata/data", "old blob", 8);
        ASSERT_TRUE(file.writeChanges(batch));
    }
    const std::string region = readFile(folder.file("r.0.0.mca"));
    const std::string blob = readFile(folder.file("metadata/data"));
    ASSERT_EQ(blob, "old blob");
    // Random bytes do not shrink, so these 64 KiB pass the limit of 16 KiB as a chunk as well as a
    // blob. Compressible data could fit and the save would succeed.
    const std::string large = randomBytes(64 * 1024, 7);

    // Opens its own MapFile and tries to replace either the chunk or the blob. Since a refused
    // save must leave both files as they were, the second run starts from the same folder as the
    // first.
    const auto saveIsRefusedAndChangesNothing = [&](bool chunk) {
        MapFile<0> file(folder.path().string().c_str());
        MapFile<0>::WriteBatch batch(file);
        if (chunk)
            batch.putChunk(key, large.data(), large.size());
        else
            batch.putBlob("metadata/data", large.data(), static_cast<std::int32_t>(large.size()));
        EXPECT_FALSE(file.writeChanges(batch));
        EXPECT_EQ(readFile(folder.file("r.0.0.mca")), region);
        EXPECT_EQ(readFile(folder.file("metadata/data")), blob);
        std::vector<std::string> left;
        // Lists everything under the folder, so a temporary file left behind by the failed save
        // would show up as an extra name.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            left.push_back(std::filesystem::relative(entry.path(), folder.path()).string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"metadata", "metadata/data", "r.0.0.mca"}));
    };
    for (const bool chunk : {true, false})
    {
        SCOPED_TRACE(chunk ? "region" : "blob");
        EXPECT_UNDER_FILE_SIZE_LIMIT(16 * 1024, saveIsRefusedAndChangesNothing(chunk));
    }
}

TEST_F(RegionMapFileTest, RecordWithLengthOneMakesTheRegionEmptyAndIsKeptAside)
{
    // Two header sectors and the start of one record. The slot entry is a sector offset of three
    // bytes, highest first, and a count of one byte; offset 2 puts the record at byte 8192, where
    // its length takes four bytes, so L ends at byte 8195. An L of 1 covers the compression type
    // alone and leaves no payload.
    std::string image(2 * 4096 + 8, '\0');
    image[2] = 2; // slot 0: sector offset 2, count 1
    image[3] = 1;
    image[8192 + 3] = 1; // L = 1
    {
        std::ofstream out(folder.file("r.0.0.mca"), std::ios::binary);
        out << image;
    }
    MapFile<0> file(folder.path().string().c_str());
    EXPECT_TRUE(file.readChunk(makeChunkKey(0, 0)).empty());

    // Saving the region keeps the damaged file under another name first.
    ASSERT_TRUE(save(file, makeChunkKey(1, 0), "new"));
    // The copy holds the damaged image byte for byte, although the save has put a new region in
    // its place.
    EXPECT_EQ(readFile(folder.file("r.0.0.corrupt.mca")), image);
    MapFile<0> again(folder.path().string().c_str());
    EXPECT_EQ(bytesOf(again.readChunk(makeChunkKey(1, 0))), "new");
    // The copy set aside counts neither as a region nor as a blob.
    EXPECT_EQ(again.listRegions().size(), 1u);
    EXPECT_TRUE(again.listBlobs().empty());
}

TEST_F(RegionMapFileTest, HeaderCutShortReadsAsEmpty)
{
    {
        std::ofstream out(folder.file("r.0.0.mca"), std::ios::binary);
        out << std::string(100, '\1');
    }
    MapFile<0> file(folder.path().string().c_str());
    // A region file whose header cannot be read acts as a region without chunks. The exception
    // that deserialize raises below for the same length does not reach the caller of readChunk.
    EXPECT_TRUE(file.readChunk(makeChunkKey(3, 3)).empty());
    AnvilRegion region;
    const std::string cut(100, '\0');
    EXPECT_THROW(Anvil::deserialize(region, reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()), MapError);
}

TEST_F(RegionMapFileTest, RemovingTheLastChunkDeletesTheFile)
{
    MapFile<0> file(folder.path().string().c_str());
    // Chunk 40 is local 8 of region 1, as 40 = 32 + 8, so this is the one chunk in r.1.1.mca.
    ASSERT_TRUE(save(file, makeChunkKey(40, 40), "only"));
    ASSERT_TRUE(std::filesystem::exists(folder.file("r.1.1.mca")));
    MapFile<0>::WriteBatch batch(file);
    batch.removeChunk(makeChunkKey(40, 40));
    ASSERT_TRUE(file.writeChanges(batch));
    // With no chunk left the save removes the file instead of writing a bare header, and the open
    // MapFile stops listing the region too.
    EXPECT_FALSE(std::filesystem::exists(folder.file("r.1.1.mca")));
    EXPECT_TRUE(file.listRegions().empty());
}

TEST_F(RegionMapFileTest, CrashBetweenWriteAndRenameLeavesTheOldFileWhole)
{
    const std::string path = folder.file("r.0.0.mca");
    {
        MapFile<0> file(folder.path().string().c_str());
        ASSERT_TRUE(save(file, makeChunkKey(2, 3), "old"));
    }
    const std::string before = readFile(path);
    // The save got as far as its temporary file, cut short, and never renamed it.
    {
        // The first 4096 bytes are only half of the header. The name comes from temporaryPathOf,
        // so the leftover lies where a real save would have put it.
        std::ofstream out(MapFileIO::temporaryPathOf(path.c_str()).c_str(), std::ios::binary);
        out.write(before.data(), 4096);
    }

    EXPECT_EQ(readFile(path), before);
    MapFile<0> file(folder.path().string().c_str());
    EXPECT_EQ(bytesOf(file.readChunk(makeChunkKey(2, 3))), "old");
    // The leftover is taken neither for a region nor for a blob.
    EXPECT_EQ(file.listRegions().size(), 1u);
    EXPECT_TRUE(file.listBlobs().empty());

    // A new save has to succeed with the leftover still in its way.
    ASSERT_TRUE(save(file, makeChunkKey(2, 3), "new"));
    MapFile<0> again(folder.path().string().c_str());
    EXPECT_EQ(bytesOf(again.readChunk(makeChunkKey(2, 3))), "new");
}

TEST_F(RegionMapFileTest, ChunkNeedingMoreThan255SectorsIsRefusedAndTheOthersSaved)
{
    MapFile<0> file(folder.path().string().c_str());
    // The count in a slot entry is a single byte, so 255 sectors is the most a record can take.
    // These bytes would fill all 255 by themselves, and with the 5 bytes before the payload and
    // the deflate overhead they need a 256th.
    const std::string huge = randomBytes(255 * 4096, 4);
    MapFile<0>::WriteBatch batch(file);
    batch.putChunk(makeChunkKey(0, 0), "kept", 4);
    batch.putChunk(makeChunkKey(0, 1), huge.data(), huge.size());
    batch.putChunk(makeChunkKey(0, 2), "also kept", 9);
    // The put itself finds the chunk too large and marks the batch. writeChanges still saves the
    // other chunks and answers false, so false does not mean that nothing was written.
    EXPECT_TRUE(batch.hasFailed());
    EXPECT_FALSE(file.writeChanges(batch));

    MapFile<0> again(folder.path().string().c_str());
    EXPECT_EQ(bytesOf(again.readChunk(makeChunkKey(0, 0))), "kept");
    EXPECT_TRUE(again.readChunk(makeChunkKey(0, 1)).empty());
    EXPECT_EQ(bytesOf(again.readChunk(makeChunkKey(0, 2))), "also kept");
}

TEST_F(RegionMapFileTest, StreamInflatingBeyondTheLimitReadsAsCorrupt)
{
    MapFile<0> file(folder.path().string().c_str());
    const std::string zeros(ChunkCompression::kMaxInflatedSize + 1, '\0');
    // Saving does not look at the inflated size: the zeros deflate to a small record, and the
    // limit is met only on reading.
    ASSERT_TRUE(save(file, makeChunkKey(0, 0), zeros));
    EXPECT_THROW(file.readChunk(makeChunkKey(0, 0)), MapInvalidFormat);

    const std::string fits(ChunkCompression::kMaxInflatedSize, '\0');
    // Replaces the refused chunk. Exactly kMaxInflatedSize bytes still read back, so the limit
    // itself is allowed.
    ASSERT_TRUE(save(file, makeChunkKey(0, 0), fits));
    EXPECT_EQ(file.readChunk(makeChunkKey(0, 0)).size(), fits.size());
}

// One thread inflates every stream into the same scratch space: each result is its own copy,
// whatever size the streams before it had.
TEST_F(RegionMapFileTest, InflatedBuffersStayWholeAcrossStreamsOfEverySize)
{
    const std::string small = randomBytes(300, 3);
    // One and a half MiB, 1572864 bytes, between a small stream and one over the limit.
    const std::string beyondReserve = randomBytes((std::size_t(3) << 20) / 2, 4);
    const std::string tooLarge(ChunkCompression::kMaxInflatedSize + 1, '\0');
    ChunkCompression::Bytes smallStream;
    ChunkCompression::Bytes beyondStream;
    ChunkCompression::Bytes tooLargeStream;
    ASSERT_TRUE(ChunkCompression::deflate(small.data(), small.size(), smallStream));
    ASSERT_TRUE(ChunkCompression::deflate(beyondReserve.data(), beyondReserve.size(), beyondStream));
    ASSERT_TRUE(ChunkCompression::deflate(tooLarge.data(), tooLarge.size(), tooLargeStream));

    const ChunkBuffer first = ChunkCompression::inflate(smallStream.data(), smallStream.size());
    const ChunkBuffer beyond = ChunkCompression::inflate(beyondStream.data(), beyondStream.size());
    EXPECT_THROW(ChunkCompression::inflate(tooLargeStream.data(), tooLargeStream.size()), MapInvalidFormat);
    EXPECT_THROW(ChunkCompression::inflate(beyondStream.data(), beyondStream.size() / 2), MapInvalidFormat);
    const ChunkBuffer again = ChunkCompression::inflate(smallStream.data(), smallStream.size());

    // Compared only after the last inflation, so a result that still shared the scratch space
    // would show the bytes of a later stream. The last one also shows that two refused streams do
    // not spoil the next.
    EXPECT_EQ(bytesOf(first), small);
    EXPECT_EQ(bytesOf(beyond), beyondReserve);
    EXPECT_EQ(bytesOf(again), small);
}

// Threads that share one file read its regions outside their lock and hand them over; the file
// keeps the region it has, with its changes, when a second copy comes.
TEST_F(RegionMapFileTest, RegionsReadOutsideTheFileServeItsChunksAndNeverReplaceALoadedOne)
{
    const ChunkKey saved = makeChunkKey(-3, 40);
    // Chunk (-3, 40) lies in region (-1, 1): -3 = -1 * 32 + 29 and 40 = 1 * 32 + 8.
    const MapFile<0>::RegionPos region = MapFile<0>::regionOf(saved);
    {
        MapFile<0> writer(folder.path().string().c_str());
        ASSERT_TRUE(save(writer, saved, "on disk"));
    }
    MapFile<0> file(folder.path().string().c_str());
    EXPECT_FALSE(file.hasRegion(region));
    // readRegion only returns what it reads and leaves the file's own regions alone; both copies
    // therefore hold "on disk", and the file still has no region until one is adopted.
    std::unique_ptr<AnvilRegion> first = file.readRegion(region);
    std::unique_ptr<AnvilRegion> second = file.readRegion(region);
    EXPECT_FALSE(file.hasRegion(region));
    file.adoptRegion(region, std::move(first));
    ASSERT_TRUE(file.hasRegion(region));
    // The read in two steps: storedChunk fetches the chunk as it is stored, and inflateStored
    // turns it into the blob.
    EXPECT_EQ(bytesOf(file.inflateStored(saved, file.storedChunk(saved))), "on disk");

    MapFile<0>::WriteBatch batch(file);
    batch.putChunk(saved, "changed", 7);
    file.adoptRegion(region, std::move(second));
    EXPECT_EQ(bytesOf(file.readChunk(saved)), "changed");

    const MapFile<0>::RegionPos missing{5, 5};
    // A region without a file can be handed over as well. It then counts as loaded, and its chunks
    // read as empty.
    file.adoptRegion(missing, file.readRegion(missing));
    EXPECT_TRUE(file.hasRegion(missing));
    EXPECT_TRUE(file.readChunk(makeChunkKey(5 * 32, 5 * 32)).empty());
}

TEST_F(RegionMapFileTest, BlobsKeepTheirNamesAndStayInsideTheFolder)
{
    MapFile<0> file(folder.path().string().c_str());
    // The length is given because the zero bytes would end a C string; the value has to come back
    // with all three.
    const std::string binary("\0\1\0", 3);
    MapFile<0>::WriteBatch batch(file);
    batch.putBlob("a.mca", "region-like", 11);
    batch.putBlob("x.b", "bee", 3);
    batch.putBlob("metadata/hasLightData", binary.data(), 3);
    ASSERT_TRUE(file.writeChanges(batch));

    // A name that ends like a region file or in ".b" gets another ".b" on the disk, so a blob is
    // not taken for a region, and "x.b" keeps its own ending when the listing takes the added one
    // off.
    EXPECT_EQ(readFile(folder.file("a.mca.b")), "region-like");
    EXPECT_EQ(readFile(folder.file("x.b.b")), "bee");
    EXPECT_EQ(bytesOf(file.readBlob("metadata/hasLightData")), binary);
    EXPECT_EQ(bytesOf(file.readBlob("a.mca")), "region-like");
    std::vector<ZEPH::String> blobs = file.listBlobs();
    // Sorted, so the test does not depend on the order in which the folder is walked.
    std::sort(blobs.begin(), blobs.end());
    const std::vector<ZEPH::String> expected{"a.mca", "metadata/hasLightData", "x.b"};
    EXPECT_EQ(blobs, expected);

    for (const char* name : {"../escape", "/etc/passwd", "a\\..\\b", "C:/x", "metadata/../../x", ""})
    {
        SCOPED_TRACE(name);
        // A new batch for each name, so every refusal belongs to the one name it is tested with.
        MapFile<0>::WriteBatch bad(file);
        bad.putBlob(name, "x", 1);
        EXPECT_FALSE(file.writeChanges(bad));
        EXPECT_TRUE(file.readBlob(name).empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "escape"));

    MapFile<0>::WriteBatch removal(file);
    removal.deleteBlob("metadata/hasLightData");
    ASSERT_TRUE(file.writeChanges(removal));
    EXPECT_TRUE(file.readBlob("metadata/hasLightData").empty());
}

TEST_F(RegionMapFileTest, BlobsOfTheGameArchivesKeepEveryByte)
{
    requirePython();
    const std::string zip = folder.file("g.zip");
    std::string output;
    // The doubled backslashes reach Python as single ones, so the archive's entry holds the two
    // bytes 0 and 1.
    ASSERT_TRUE(runCommand("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                           "z.writestr('map/metadata/hasLightData', b'\\x00\\x01')\" '" + zip + "'",
                           output));
    ZEPH::ZipResourceManager zips;
    const std::string root = folder.file("game") + "/";
    // The archive is added under the path "game/", which this test does not create on the disk, so
    // the blob below is served from the archive.
    zips.addGameZip(zip.c_str(), "GameZipArchive", root.c_str());

    MapFile<0> file((root + "map").c_str());
    // The value starts with a zero byte, so reading it as a C string would give nothing.
    EXPECT_EQ(bytesOf(file.readBlob("metadata/hasLightData")), std::string("\0\1", 2));
    EXPECT_TRUE(file.readBlob("metadata/other").empty());
}
}
