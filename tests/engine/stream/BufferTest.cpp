/*
 * Pins down how a Buffer bounds its writes and who owns its bytes. Writes advance a cursor from
 * the start of the data and either fit whole or change nothing. The bytes may be the buffer's own,
 * borrowed from the caller or handed out by detach, and each case checks that the right side still
 * holds them afterwards.
 */
#include "engine/stream/Buffer.h"

#include "engine/memory/EngineMemory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ZEPH
{
namespace
{
TEST(Buffer, WritesUpToItsSizeAndNoFurther)
{
    Buffer buffer(16);
    // The 17th char is the literal's terminating null; only 16 are written.
    const char bytes[17] = "0123456789abcdef";
    EXPECT_TRUE(buffer.canWrite(16));
    EXPECT_TRUE(buffer.write(16, bytes));
    EXPECT_FALSE(buffer.canWrite(1));
    EXPECT_FALSE(buffer.write(1, "x"));
    EXPECT_EQ(buffer.getWrittenSize(), 16u);
    EXPECT_EQ(std::memcmp(buffer.getData(), bytes, 16), 0);
    EXPECT_EQ(buffer.rewind(), buffer.getData());
    EXPECT_EQ(buffer.getWrittenSize(), 0u);
}

TEST(Buffer, AWriteThatDoesNotFitWritesNothing)
{
    Buffer buffer(4);
    ASSERT_TRUE(buffer.write(2, "ab"));
    // Two of four bytes are free, so three are refused as a whole rather than cut to two.
    EXPECT_FALSE(buffer.write(3, "cde"));
    EXPECT_EQ(buffer.getWrittenSize(), 2u);
    EXPECT_EQ(buffer.getCursor(), buffer.getData() + 2);
}

TEST(Buffer, SetSizeIsTheBoundOfWrites)
{
    Buffer buffer(16);
    // The limit drops to 4 although 16 bytes were allocated.
    buffer.setSize(4);
    EXPECT_EQ(buffer.getSize(), 4u);
    EXPECT_TRUE(buffer.write(4, "abcd"));
    EXPECT_FALSE(buffer.write(1, "e"));
}

TEST(Buffer, WrappedBytesStayTheCallers)
{
    // The sanitizer build catches a buffer that frees bytes it does not own.
    std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    {
        Buffer buffer;
        buffer.wrap(8, bytes);
        EXPECT_EQ(buffer.getData(), bytes);
        EXPECT_TRUE(buffer.write(8, "ABCDEFGH"));
        // Allocating replaces the wrapped array, which lives on the stack and must be let go
        // without being freed.
        buffer.allocate(4);
        EXPECT_NE(buffer.getData(), bytes);
    }
    {
        Buffer borrowed(8, bytes, false);
        EXPECT_EQ(borrowed.getCursor(), bytes);
    }
    EXPECT_EQ(std::memcmp(bytes, "ABCDEFGH", 8), 0);
}

TEST(Buffer, DetachHandsTheBytesOver)
{
    std::uint8_t* bytes = nullptr;
    {
        Buffer buffer;
        buffer.allocateCopy(5, "hello");
        EXPECT_EQ(buffer.detach(&bytes), 5u);
        EXPECT_EQ(buffer.getData(), nullptr);
        EXPECT_EQ(buffer.getSize(), 0u);
        EXPECT_FALSE(buffer.canWrite(1));
    }
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "hello", 5), 0);
    // After detach the caller owns the bytes, which have outlived the buffer and must go back to
    // the engine's allocator.
    engineFree(bytes);
}

TEST(Buffer, CopyFromOwnsItsOwnBytes)
{
    Buffer source;
    source.allocateCopy(3, "abc");
    Buffer copy;
    copy.copyFrom(source);
    ASSERT_NE(copy.getData(), source.getData());
    EXPECT_EQ(copy.getSize(), 3u);
    // Changing the source afterwards shows that the copy does not share its bytes.
    source.getData()[0] = 'x';
    EXPECT_EQ(copy.getData()[0], 'a');
}

TEST(Buffer, ClearForgetsEverythingAndTheUserFlag)
{
    Buffer buffer(8);
    buffer.setUserFlag(7);
    EXPECT_EQ(buffer.getUserFlag(), 7);
    buffer.clear();
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getCursor(), nullptr);
    EXPECT_EQ(buffer.getSize(), 0u);
    EXPECT_EQ(buffer.getUserFlag(), 0);
}
}
}
