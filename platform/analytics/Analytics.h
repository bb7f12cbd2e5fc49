#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
// The analytics kit the shell reports its start, exit and failures to. This build's kit is a
// stand-in: it sends nothing, needs no keys and has always finished its work; it keeps the calls
// made to it so that tests can read them. Main thread only.
class Analytics
{
public:
    static void configureBuild(const std::string& version);
    static void configureUserId(const std::string& userId);
    static void configureGameEngineVersion(const std::string& version);
    static void setEnabledInfoLog(bool on);
    static void setEnabledVerboseLog(bool on);
    static void initialize(const std::string& gameKey, const std::string& secretKey);
    static void addDesignEvent(const std::string& eventId);
    // severity: 1 debug .. 5 critical.
    static void addErrorEvent(std::int32_t severity, const std::string& message);
    static void endSession();
    // Whether the kit's own threads are done with what they were given.
    static bool isFinished();

    // One line a call: its name, then its arguments after ':' (keys as "<key>").
    static const std::vector<std::string>& calls();
    static void clearCalls();
};
}
