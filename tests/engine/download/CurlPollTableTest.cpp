/*
 * Checks the poll table, the response header parser and the body writer without opening a
 * connection. The tests play the part of the poll call by setting an entry's flags by hand, then
 * look at what dispatch, eventBits or the write callback makes of them. The table tests rest on
 * removal moving the last entry into the gap, and on the capacity being a hard bound for new
 * sockets.
 */
#include "engine/download/CurlPollTable.h"
#include "engine/download/ResourceDownloadMCurlHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using ZEPH::CurlPollTable;

TEST(CurlPollTable, RemovingDuringTheBackwardWalkSkipsAndRepeatsNothing)
{
    CurlPollTable table;
    for (int socket = 10; socket < 16; ++socket)
        ASSERT_TRUE(table.update(socket, CurlPollTable::WatchIn));
    for (std::size_t i = 0; i < table.size(); ++i)
        table.entry(i).readable = true;

    // Handling the last socket removes one in the middle; the last entry moves there.
    std::vector<int> seen;
    // Socket 15 comes first and removes 12, so 15 itself moves to index 2. Then 14 is handled, and
    // 13 removes itself, which moves 14 to index 3. The walk then meets 15 again at index 2 and
    // must not report it twice.
    table.dispatch([&](Platform::SocketHandle socket, int bits) {
        EXPECT_EQ(bits, CurlPollTable::EventIn);
        seen.push_back(socket);
        if (socket == 15)
            table.remove(12);
        if (socket == 13)
            table.remove(13);
    });
    std::vector<int> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // Sorting drops the order but keeps duplicates, so a socket reported twice fails here just as
    // a missed one does.
    EXPECT_EQ(sorted, (std::vector<int>{10, 11, 13, 14, 15}));
    EXPECT_EQ(table.size(), 4u);
}

TEST(CurlPollTable, InterestAndReportedEventsMapToLibcurlBits)
{
    CurlPollTable table;
    ASSERT_TRUE(table.update(3, CurlPollTable::WatchInOut));
    EXPECT_TRUE(table.entry(0).wantRead && table.entry(0).wantWrite);
    // A second update replaces the interest instead of adding to it, and reuses the socket's
    // entry.
    ASSERT_TRUE(table.update(3, CurlPollTable::WatchOut));
    EXPECT_FALSE(table.entry(0).wantRead);
    EXPECT_EQ(table.size(), 1u);
    // Equal values let the table's bits stand as libcurl's own, with no translation between them.
    EXPECT_EQ(CURL_CSELECT_IN, CurlPollTable::EventIn);
    EXPECT_EQ(CURL_CSELECT_OUT, CurlPollTable::EventOut);
    EXPECT_EQ(CURL_CSELECT_ERR, CurlPollTable::EventError);

    Platform::SocketPollEntry entry;
    // A hang-up counts as an error but does not hide data that can still be read, so both bits are
    // set.
    entry.hangUp = true;
    entry.readable = true;
    EXPECT_EQ(CurlPollTable::eventBits(entry), CurlPollTable::EventError | CurlPollTable::EventIn);
    table.remove(99); // unknown: nothing happens
    EXPECT_EQ(table.size(), 1u);
}

TEST(CurlPollTable, TheSocketPastTheCapacityIsRefused)
{
    CurlPollTable table;
    for (int socket = 0; socket < static_cast<int>(CurlPollTable::Capacity); ++socket)
        ASSERT_TRUE(table.update(1000 + socket, CurlPollTable::WatchIn));
    EXPECT_FALSE(table.update(5000, CurlPollTable::WatchIn));
    EXPECT_TRUE(table.update(1000, CurlPollTable::WatchOut)); // a known one still updates
    table.remove(1000);
    EXPECT_TRUE(table.update(5000, CurlPollTable::WatchIn));
}

TEST(ResponseHeaders, OnlyTheLastResponseRemainsAndValuesAreBare)
{
    struct Case
    {
        const char* text;
        std::map<ZEPH::String, ZEPH::String> expected;
    };
    // In turn: an interim response is dropped, blanks around a value go, a repeated name keeps its
    // last value while case tells names apart, a value is split off at the first colon, and a line
    // without a colon is ignored.
    const Case cases[] = {
        {"HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n",
         {{"Content-Length", "2"}}},
        {"HTTP/1.1 200 OK\r\nX-Pad: \t  spaced value \t\r\n", {{"X-Pad", "spaced value"}}},
        {"HTTP/1.1 200 OK\r\nA: 1\r\nA: 2\r\na: 3\r\n", {{"A", "2"}, {"a", "3"}}},
        {"HTTP/1.1 200 OK\r\nEmpty:\r\nTime: 12:30:00\r\nno colon\r\n", {{"Empty", ""}, {"Time", "12:30:00"}}},
        {"HTTP/1.1 200 OK\r\nLocation: \r\nB:  \r\n", {{"Location", ""}, {"B", ""}}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZEPH::ResourceDownloadMCurlHelper::parseResponseHeaders(c.text), c.expected) << c.text;
}

TEST(CURLWrapper, ABodyThatWouldReach4GiBIsRefused)
{
    ZEPH::CURLWrapper wrapper;
    wrapper.userData.wrapper = &wrapper;
    char data[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(ZEPH::CURLWrapper::writeToMemory(data, 1, 4, &wrapper.userData), 4u);
    EXPECT_EQ(wrapper.bodyText(), "abcd");
    // The terminator lies behind the four counted bytes, so the buffer holds at least five.
    EXPECT_EQ(wrapper.body[4], '\0');
    // Pretend most of 4 GiB arrived already: the next bytes would wrap the 32-bit length.
    const std::uint32_t realLength = wrapper.length;
    // Four more bytes would pass the maximum by two. Returning 0 for a non-empty write makes
    // libcurl end the transfer.
    wrapper.length = ZEPH::CURLWrapper::MaxBodyLength - 2;
    EXPECT_EQ(ZEPH::CURLWrapper::writeToMemory(data, 1, 4, &wrapper.userData), 0u);
    // With a 64-bit size, 2 * (SIZE_MAX / 2 + 1) wraps to 0, so a check of the product alone would
    // take this for an empty write.
    EXPECT_EQ(ZEPH::CURLWrapper::writeToMemory(data, 2, SIZE_MAX / 2 + 1, &wrapper.userData), 0u);
    wrapper.length = realLength;
    ZEPH::CURLWrapperUserData empty;
    EXPECT_EQ(ZEPH::CURLWrapper::writeToMemory(data, 1, 4, &empty), 0u);
    std::free(wrapper.body);
}
