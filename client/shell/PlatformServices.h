#pragma once

#include "client/shell/LauncherArguments.h"
#include "engine/memory/String.h"

#include <string>

namespace Pelorin
{
// The base addresses of the platform's web services, settings of the build
// (client/shell/CMakeLists.txt); they carry no path, each request appends its own.
struct PlatformServiceAddresses
{
    std::string test;       // port 8899
    std::string preRelease; // port 8899
    std::string release;
    std::string development;
    std::string main;
};

// The build's addresses until changed (tests point them at a server of their own).
PlatformServiceAddresses& platformServiceAddresses();

struct PlatformService
{
    std::string baseUrl;
    std::string engineVersion; // the text the requests carry
};

// The launcher's switches choose the service:
//   isNilo testEnv preEnv   address       engine version
//   yes    yes     any      test          testVersion
//   yes    no      yes      pre-release   readEngineVersion()
//   yes    no      no       release       readEngineVersion()
//   no     yes     any      development   testVersion
//   no     no      any      main          readEngineVersion()
PlatformService choosePlatformService(const PcArgs& args, const ZEPH::String& testVersion);
}
