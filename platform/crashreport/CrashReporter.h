#pragma once

#include <string>

namespace Platform
{
// The crash reporter the shell starts once for a play run. This build's reporter is a stand-in
// that loads no library and sends nothing; it keeps the texts of its last start for tests.
class CrashReporter
{
public:
    struct StartCall
    {
        std::string userId;
        std::string version;
        std::string applicationId;
    };

    // True when the reporter runs; the shell goes on either way.
    static bool start(const std::string& userId, const std::string& version, const std::string& applicationId);
    static bool isStarted();
    static const StartCall& lastStart();
    static void reset();
};
}
