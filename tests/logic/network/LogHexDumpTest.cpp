#include "logic/network/LogHexDump.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(LogHexDump, ShowsWholeBytesAsFarAsTheLineKeepsThem)
{
    const std::vector<unsigned char> bytes = {0x04, 0xa0, 0xff};
    struct Case
    {
        std::size_t maxChars;
        const char* expected;
    };
    const Case cases[] = {{100, " 04 a0 ff"}, {9, " 04 a0 ff"}, {8, " 04 a0"}, {3, " 04"}, {2, ""}, {0, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.maxChars);
        EXPECT_EQ(QUADRON::logHexDump(bytes.data(), static_cast<std::uint32_t>(bytes.size()), c.maxChars), c.expected);
    }
}

// The largest message a server may send: 12 MiB of text before, a log line's share now.
TEST(LogHexDump, AMessageOfMegabytesIsDumpedOnlyAsFarAsTheLimit)
{
    const std::vector<unsigned char> message(std::size_t{4} << 20, 0x5a);
    const std::string text = QUADRON::logHexDump(message.data(), static_cast<std::uint32_t>(message.size()), 2048);
    EXPECT_EQ(text.size(), 2046u);
    EXPECT_EQ(text.substr(0, 6), " 5a 5a");
}
}
