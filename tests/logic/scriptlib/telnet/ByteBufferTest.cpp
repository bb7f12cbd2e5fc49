/*
 * Checks the bookkeeping of read, unread and free bytes, using small capacities (the first
 * constructor argument) and limits (the second). Bytes come in by append, or by makeRoomToReceive
 * followed by commit, and leave by markRead.
 */
#include "logic/scriptlib/telnet/ByteBuffer.h"

#include <gtest/gtest.h>

#include <string>

using QUADRON::ByteBuffer;

namespace
{
std::string unreadText(const ByteBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.unread()), static_cast<std::size_t>(buffer.unreadCount()));
}
}

TEST(ByteBuffer, MovesUnreadBytesToTheStartBeforeGrowing)
{
    ByteBuffer buffer(4, 64);
    buffer.append("abc", 3);
    buffer.markRead(2);
    // One byte is free at the end; moving c to the start makes room for both, so the capacity
    // stays 4.
    buffer.append("de", 2);
    EXPECT_EQ(buffer.capacity(), 4);
    EXPECT_EQ(unreadText(buffer), "cde");

    // 3 unread and 5 new bytes need 8, one doubling of 4.
    buffer.append("fghij", 5);
    EXPECT_EQ(buffer.capacity(), 8);
    EXPECT_EQ(unreadText(buffer), "cdefghij");

    buffer.markRead(8);
    buffer.append("k", 1);
    EXPECT_EQ(unreadText(buffer), "k");
    EXPECT_EQ(buffer.freeSpace(), 7);
}

TEST(ByteBuffer, GrowsForReceivingOnlyWhenFull)
{
    ByteBuffer buffer(2, 64);
    buffer.makeRoomToReceive();
    EXPECT_EQ(buffer.freeSpace(), 2);
    // Only the counts matter here, so no bytes are written before the commit.
    buffer.commit(2);
    buffer.markRead(1);
    buffer.makeRoomToReceive();
    EXPECT_EQ(buffer.capacity(), 2);
    EXPECT_EQ(buffer.freeSpace(), 1);
    buffer.commit(1);
    buffer.makeRoomToReceive();
    EXPECT_EQ(buffer.capacity(), 4);
    EXPECT_EQ(buffer.unreadCount(), 2);
}

TEST(ByteBuffer, ErasesInsideTheUnreadBytes)
{
    ByteBuffer buffer(8, 64);
    buffer.append("xxabcdef", 8);
    buffer.markRead(2);
    // The offset counts from the first unread byte: 1 skips a, and 3 takes out bcd.
    buffer.eraseUnread(1, 3);
    EXPECT_EQ(unreadText(buffer), "aef");
}

TEST(ByteBuffer, HoldsNoMoreUnreadBytesThanItsLimit)
{
    ByteBuffer buffer(2, 6);
    EXPECT_TRUE(buffer.append("abcd", 4));
    EXPECT_FALSE(buffer.append("efg", 3));
    EXPECT_EQ(unreadText(buffer), "abcd");
    buffer.makeRoomToReceive();
    // The capacity doubles to 8, yet the limit of 6 less 4 unread bytes leaves 2.
    EXPECT_EQ(buffer.freeSpace(), 2);
    buffer.commit(2);
    buffer.makeRoomToReceive();
    EXPECT_EQ(buffer.freeSpace(), 0);
    EXPECT_EQ(buffer.capacity(), 8);

    // What is read makes room again.
    buffer.markRead(3);
    EXPECT_EQ(buffer.roomLeft(), 3);
    EXPECT_TRUE(buffer.append("xyz", 3));
    EXPECT_FALSE(buffer.append("!", 1));
    EXPECT_EQ(buffer.unreadCount(), 6);
}
