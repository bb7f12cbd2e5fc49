/*
 * Checks the profile file writer without any Lua state: the exact bytes of a file, the removal of
 * an unwanted one, and the end of writing on a full device. The calls follow the file's layout:
 * records are saved and flushed first, then the names go out, and close decides whether the file
 * stays.
 */
#include "logic/scriptlib/profiler/ProfileWriter.h"

#include "tests/engine/system/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using QUADRON::ProfileWriter;
using QUADRON::StackRecord;

namespace
{
namespace fs = std::filesystem;

// Named for the process: another run of the binary at the same time writes its own.
fs::path profilePath(const std::string& name)
{
    return fs::temp_directory_path() / ("profile-writer-" + std::to_string(::getpid()) + "-" + name);
}

std::string int32Bytes(std::int32_t value)
{
    // The bytes are in the machine's own order, as the profile holds them.
    return std::string(reinterpret_cast<const char*>(&value), sizeof(value));
}

std::string readAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
}

TEST(ProfileWriter, WritesRecordsThenCutNamesThenTheirCount)
{
    const fs::path path = profilePath("layout.prof");
    ProfileWriter writer;
    ASSERT_TRUE(writer.open(path.string()));
    StackRecord record;
    record.count = 7;
    record.depth = 2;
    record.ids[0] = 3;
    record.ids[1] = 4;
    record.ids[2] = 99; // a left-over slot is written as it is
    writer.save(record);
    writer.flushPending();
    const std::string longName(300, 'n');
    writer.writeNames({"?", "ab", longName});
    writer.close(true);

    // A record has a fixed size whatever its depth: count, depth and 64 id slots, 264 bytes in
    // all. Three slots are set here and the other 61 are zero.
    std::string expected = int32Bytes(7) + int32Bytes(2) + int32Bytes(3) + int32Bytes(4) + int32Bytes(99) +
                           std::string(61 * 4, '\0');
    // Each name is followed by its length and then its id, which is its position in the list.
    expected += "?" + int32Bytes(1) + int32Bytes(0);
    expected += "ab" + int32Bytes(2) + int32Bytes(1);
    // The stored length is that of the cut name, 127 and not 300, so a reader going backwards
    // finds where the text begins.
    expected += longName.substr(0, 127) + int32Bytes(127) + int32Bytes(2);
    expected += int32Bytes(3);
    EXPECT_EQ(readAll(path), expected);
    fs::remove(path);
}

TEST(ProfileWriter, CloseWithoutKeepingRemovesTheFile)
{
    const fs::path path = profilePath("dropped.prof");
    ProfileWriter writer;
    ASSERT_TRUE(writer.open(path.string()));
    writer.close(false);
    EXPECT_FALSE(fs::exists(path));
}

// /dev/full takes no byte: the writing must end with a logged error, not spin.
TEST(ProfileWriter, StopsWritingWhenNothingGoesOut)
{
    LogCapture::install();
    ProfileWriter writer;
    // Opening the device succeeds; only the writes fail.
    ASSERT_TRUE(writer.open("/dev/full"));
    for (int i = 0; i < 100; ++i)
        writer.save(StackRecord{});
    writer.flushPending();
    writer.writeNames({"?"});
    writer.close(true);
    // The names are written after the records have already failed, yet the error is logged just
    // once.
    EXPECT_EQ(LogCapture::countContaining("the profile is cut short"), 1u);
}
