/*
 * Checks the stream kind that works on a block of memory, either the caller's array or one of its
 * own. Such a stream has a fixed size, so a raw write past the end is cut short, while a typed
 * write with no room left fails. Copying from another stream begins at that stream's current
 * position.
 */
#include "engine/stream/MemoryDataStream.h"

#include "engine/stream/FileStreamDataStream.h"
#include "tests/engine/stream/StreamTempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace ZEPH
{
namespace
{
TEST(MemoryDataStream, AReadOnlyStreamWritesNothing)
{
    char bytes[4] = {'a', 'b', 'c', 'd'};
    // The array is on the stack, so the third argument tells the stream not to free it; the fourth
    // makes it read-only.
    MemoryDataStream stream(bytes, sizeof(bytes), false, true);
    EXPECT_TRUE(stream.isReadable());
    EXPECT_FALSE(stream.isWritable());
    EXPECT_EQ(stream.write("xy", 2), 0u);
    EXPECT_FALSE(stream.writeUInt16(7));
    EXPECT_EQ(stream.tell(), 0u);
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
}

TEST(MemoryDataStream, NeverGrows)
{
    char bytes[3] = {};
    MemoryDataStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.write("abcdef", 6), 3u);
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.writeUInt8(1));
    EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
}

TEST(MemoryDataStream, ReadLineLeavesTheRestOfALongLine)
{
    char text[] = "abcdef\n";
    // Seven bytes leave the literal's terminating null outside the stream.
    MemoryDataStream stream(text, 7);
    char line[5];
    EXPECT_EQ(stream.readLine(line, 4, "\n"), 4u);
    EXPECT_STREQ(line, "abcd");
    EXPECT_EQ(*stream.currentData(), 'e');
    // A limit of 0 consumes nothing but still writes the terminating null.
    EXPECT_EQ(stream.readLine(line, 0, "\n"), 0u);
    EXPECT_STREQ(line, "");
    // With no buffer the rest of the line is passed over but still counted: "ef" gives 2, and the
    // newline goes with it.
    EXPECT_EQ(stream.readLine(nullptr, 10, "\n"), 2u);
    EXPECT_TRUE(stream.eof());
}

TEST(MemoryDataStream, CopiesAnotherStreamFromItsPosition)
{
    std::istringstream* source = new std::istringstream("0123456789");
    FileStreamDataStream file("source", source, true);
    ASSERT_EQ(file.size(), 10u);
    ASSERT_TRUE(file.skip(4));
    MemoryDataStream copy(file);
    EXPECT_EQ(copy.size(), 10u);
    EXPECT_EQ(copy.readAllAsString(), "456789");
}

TEST(MemoryDataStream, AClosedOwningStreamReadsNothing)
{
    MemoryDataStream stream(8, true);
    EXPECT_EQ(stream.size(), 8u);
    EXPECT_EQ(stream.write("abcdefgh", 8), 8u);
    stream.close();
    char buffer[8];
    EXPECT_EQ(stream.read(buffer, sizeof(buffer)), 0u);
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.seek(1));
    stream.close();
}
}
}
