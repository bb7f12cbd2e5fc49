#include "platform/system/HostInfo.h"
#include "platform/system/ProcessMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
using Platform::HostInfo;

TEST(HostInfo, OsReleaseValues)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "pelorin-os-release";
    {
        std::ofstream file(path);
        file << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                "NAME='Debian GNU/Linux'\n"
                "VERSION_ID=\"12\"\n"
                "ID=debian\n"
                "QUOTED=\"say \\\"hi\\\"\"\n";
    }
    struct Case
    {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"NAME", "Debian GNU/Linux"}, {"VERSION_ID", "12"}, {"ID", "debian"},
        {"QUOTED", "say \"hi\""},     {"VERSION", ""},      {"NAM", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(HostInfo::osReleaseValue(c.key, path.string()), c.value);
    }
    std::filesystem::remove(path);
    EXPECT_EQ(HostInfo::osReleaseValue("NAME", path.string()), "");
}

TEST(HostInfo, HostNameAndItsAddresses)
{
    const std::string name = HostInfo::hostName();
    EXPECT_FALSE(name.empty());
    for (const std::string& address : HostInfo::ipv4Addresses("localhost"))
        EXPECT_EQ(address.rfind("127.", 0), 0u) << address;
    EXPECT_TRUE(HostInfo::ipv4Addresses("").empty());
    EXPECT_TRUE(HostInfo::ipv4Addresses("no-such-host.invalid").empty());
}

TEST(ProcessMemory, ReadsTheRunningProcess)
{
    Platform::ProcessMemory counters;
    ASSERT_TRUE(Platform::ProcessMemory::read(counters));
    EXPECT_GT(counters.workingSet, 0u);
    EXPECT_GT(counters.committed, 0u);
}
}
