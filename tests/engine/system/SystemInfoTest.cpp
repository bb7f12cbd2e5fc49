/*
 * Checks the form of the machine descriptions rather than their values, which differ from host to
 * host, and finds the memory log line through LogCapture.
 */
#include "LogCapture.h"

#include "engine/system/SystemInfo.h"

#include <gtest/gtest.h>

namespace
{
using ZEPH::SystemInfo;

TEST(SystemInfo, Descriptions)
{
    const ZEPH::String system = SystemInfo::getSystemName();
    EXPECT_NE(system.find(' '), ZEPH::String::npos);
    EXPECT_FALSE(SystemInfo::getHostName().empty());
    // Every address is dotted IPv4, joined by ';'.
    for (char c : SystemInfo::getLocalAddresses())
        EXPECT_TRUE((c >= '0' && c <= '9') || c == '.' || c == ';') << c;
}

TEST(SystemInfo, MemLogCarriesTheTag)
{
    LogCapture::install();
    SystemInfo::memLog("restart");
    bool found = false;
    // rfind with position 0 matches only at the start, so this is a prefix test.
    for (const std::string& text : LogCapture::texts())
        found = found || text.rfind("MemLog: restart   mem: ", 0) == 0;
    EXPECT_TRUE(found);
}
}
