/*
 * Keeps each analytics call as one line of text in a list in memory, in the order the calls came.
 * The public methods format their name and arguments and append through one helper; calls hands
 * out the list and clearCalls empties it.
 */
#include "platform/analytics/Analytics.h"

namespace Platform
{
namespace
{
// Built on first use, so a call made during static initialisation still finds a list.
std::vector<std::string>& analyticsCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void recordAnalyticsCall(std::string line) { analyticsCalls().push_back(std::move(line)); }

// Writes the switch as a digit, for example "setEnabledInfoLog:1".
void recordAnalyticsSwitch(const char* name, bool on)
{
    std::string line(name);
    line += on ? ":1" : ":0";
    recordAnalyticsCall(std::move(line));
}
}

void Analytics::configureBuild(const std::string& version) { recordAnalyticsCall("configureBuild:" + version); }

void Analytics::configureUserId(const std::string& userId) { recordAnalyticsCall("configureUserId:" + userId); }

void Analytics::configureGameEngineVersion(const std::string& version)
{
    recordAnalyticsCall("configureGameEngineVersion:" + version);
}

void Analytics::setEnabledInfoLog(bool on) { recordAnalyticsSwitch("setEnabledInfoLog", on); }

void Analytics::setEnabledVerboseLog(bool on) { recordAnalyticsSwitch("setEnabledVerboseLog", on); }

// The keys are not kept: a record of calls is no place for them.
void Analytics::initialize(const std::string&, const std::string&) { recordAnalyticsCall("initialize:<key>,<key>"); }

void Analytics::addDesignEvent(const std::string& eventId) { recordAnalyticsCall("addDesignEvent:" + eventId); }

// Severity 3 with "a,b" gives "addErrorEvent:3,a,b": only the first comma separates.
void Analytics::addErrorEvent(std::int32_t severity, const std::string& message)
{
    recordAnalyticsCall("addErrorEvent:" + std::to_string(severity) + "," + message);
}

void Analytics::endSession() { recordAnalyticsCall("endSession"); }

bool Analytics::isFinished() { return true; }

// Refers to the live list; copy it to keep lines past clearCalls.
const std::vector<std::string>& Analytics::calls() { return analyticsCalls(); }

void Analytics::clearCalls() { analyticsCalls().clear(); }
}
