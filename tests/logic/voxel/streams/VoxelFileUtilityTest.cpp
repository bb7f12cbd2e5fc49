/*
 * Checks the helpers for voxel data files, mostly against real files in the fixture's folder:
 * header checks, opening, writing and folder creation. Header and open failures answer with a
 * code, while a failed write leaves the old file as it was, with no .tmp file beside it.
 */
#include "logic/voxel/streams/VoxelFileUtility.h"

#include "engine/stream/DataStream.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/logic/voxel/streams/VoxelStreamFixture.h"

#include <gtest/gtest.h>

namespace QUADRON
{
namespace
{
using VoxelFileUtilityTest = VoxelStreamFixture;

TEST_F(VoxelFileUtilityTest, RecordHeadersAnswerTheirCodes)
{
    struct Case
    {
        std::string bytes;
        std::int32_t code;
        std::uint8_t version;
    };
    // A header is four magic bytes and a version byte. The version is handed back even when it is
    // the wrong one, but stays 0 if the magic fails, though that row's fifth byte is 1; bytes
    // after the header do not matter.
    const Case cases[] = {
        {"VXB", VOXEL_FILE_SHORT_HEADER, 0},
        {std::string("VXBM\x02", 5), VOXEL_FILE_WRONG_VERSION, 2},
        {std::string("VXB_\x01", 5), VOXEL_FILE_WRONG_MAGIC, 0},
        {std::string("VXBM\x01rest", 9), VOXEL_FILE_OK, 1},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.bytes);
        std::string bytes = item.bytes;
        ZEPH::MemoryDataStream stream(bytes.data(), bytes.size());
        std::uint8_t version = 0;
        EXPECT_EQ(check_record_header(stream, 1, "VXBM", version), item.code);
        EXPECT_EQ(version, item.version);
    }
}

TEST_F(VoxelFileUtilityTest, MissingFilesAreRefusedAndWrittenFilesMadeWithTheirFolders)
{
    std::int32_t error = -1;
    EXPECT_EQ(open_data_file(path("a/b/missing.chunk").c_str(), error), nullptr);
    EXPECT_EQ(error, VOXEL_FILE_MISSING);
    // Opening must not create folders, so the ones the write below needs come from
    // write_data_file.
    EXPECT_FALSE(exists("a"));

    EXPECT_TRUE(write_data_file(path("a/b/new.chunk").c_str(),
                                [](ZEPH::DataStream& out) { return out.writeUInt32(0x01020304); }));
    EXPECT_EQ(read("a/b/new.chunk"), std::string("\x01\x02\x03\x04", 4));
    EXPECT_FALSE(exists("a/b/new.chunk.tmp"));

    std::unique_ptr<ZEPH::DataStream> in = open_data_file(path("a/b/new.chunk").c_str(), error);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(error, VOXEL_FILE_OK);
    EXPECT_EQ(in->readUInt32(), 0x01020304u);
}

TEST_F(VoxelFileUtilityTest, AFailedRewriteKeepsTheOldBytesAndLeavesNoTemporary)
{
    write("a/old.chunk", "old bytes");
    std::filesystem::create_directories(m_root / "a" / "dir.chunk" / "inside");
    struct Case
    {
        const char* name;
        bool writerAnswers;
    };
    // A writer that gives up halfway, and a folder standing where the file should be.
    const Case cases[] = {{"a/old.chunk", false}, {"a/dir.chunk", true}};
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.name);
        const std::size_t errors = LogCapture::countContaining("write_data_file");
        // In the first case three bytes are out before the writer answers false; in the second the
        // writer succeeds and the failure comes from the non-empty folder at the target path.
        EXPECT_FALSE(write_data_file(path(item.name).c_str(), [&](ZEPH::DataStream& out) {
            return out.write("new", 3) == 3 && item.writerAnswers;
        }));
        EXPECT_EQ(LogCapture::countContaining("write_data_file"), errors + 1);
        EXPECT_FALSE(exists(std::string(item.name) + ".tmp"));
    }
    EXPECT_EQ(read("a/old.chunk"), "old bytes");
    EXPECT_TRUE(exists("a/dir.chunk/inside"));
}

TEST_F(VoxelFileUtilityTest, DirectoriesAreMadeOnlyForFolderPaths)
{
    // With a trailing slash, 0 means the folder exists afterwards, whether made now or earlier. 1
    // means refusal: for a path without the slash, or for one that runs through a file.
    EXPECT_EQ(check_directory_created(path("x/y/z/").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_root / "x" / "y" / "z"));
    EXPECT_EQ(check_directory_created(path("x/y/z/").c_str()), 0);
    EXPECT_EQ(check_directory_created(path("x/w").c_str()), 1);
    EXPECT_FALSE(exists("x/w"));
    write("file", "f");
    EXPECT_EQ(check_directory_created(path("file/sub/").c_str()), 1);
    EXPECT_GE(LogCapture::countContaining("Could not create directory"), 2u);
}
}
}
