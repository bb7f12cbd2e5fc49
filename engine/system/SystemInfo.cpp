#include "engine/system/SystemInfo.h"

#include "engine/log/Log.h"
#include "platform/system/HostInfo.h"
#include "platform/system/ProcessMemory.h"

#include <cstdio>

namespace ZEPH
{
void SystemInfo::memLog(const char* tag)
{
    if (!Platform::LogLevelTable::isEnabled(LogLevels::Info))
        return;
    Platform::ProcessMemory counters;
    Platform::ProcessMemory::read(counters);
    char text[96];
    std::snprintf(text, sizeof(text), " mem: %f, %f", static_cast<double>(static_cast<float>(counters.committed) * 0.001f),
                  static_cast<double>(static_cast<float>(counters.workingSet) * 0.001f));
    ZEPH_LOG_INFO("MemLog: %s  %s", tag != nullptr ? tag : "", text);
}

String SystemInfo::getSystemName()
{
    const std::string name = Platform::HostInfo::osReleaseValue("NAME");
    const std::string version = Platform::HostInfo::osReleaseValue("VERSION");
    String text(name.c_str());
    text += ' ';
    text += version.c_str();
    return text;
}

String SystemInfo::getLocalAddresses()
{
    String joined;
    for (const std::string& address : Platform::HostInfo::ipv4Addresses(Platform::HostInfo::hostName()))
    {
        if (!joined.empty())
            joined += ';';
        joined += address.c_str();
    }
    return joined;
}

String SystemInfo::getHostName()
{
    return String(Platform::HostInfo::hostName().c_str());
}
}
