#include "client/shell/PlatformServices.h"

#include "client/shell/ShellConfigFiles.h"

namespace Pelorin
{
PlatformServiceAddresses& platformServiceAddresses()
{
    static PlatformServiceAddresses addresses{PELORIN_PLATFORM_TEST_URL, PELORIN_PLATFORM_PRE_RELEASE_URL,
                                              PELORIN_PLATFORM_RELEASE_URL, PELORIN_PLATFORM_DEVELOPMENT_URL,
                                              PELORIN_PLATFORM_MAIN_URL};
    return addresses;
}

PlatformService choosePlatformService(const PcArgs& args, const ZEPH::String& testVersion)
{
    const PlatformServiceAddresses& addresses = platformServiceAddresses();
    const std::string testText(testVersion.data(), testVersion.size());
    if (args.testEnv)
        return {args.isNilo ? addresses.test : addresses.development, testText};
    const ZEPH::String engine = readEngineVersion();
    const std::string engineText(engine.data(), engine.size());
    if (!args.isNilo)
        return {addresses.main, engineText};
    return {args.preEnv ? addresses.preRelease : addresses.release, engineText};
}
}
