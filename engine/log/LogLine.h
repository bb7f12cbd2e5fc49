#pragma once

#include "engine/log/LogConfig.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <ctime>

namespace ZEPH
{
// The text line of one message: "(tag) [YYYY-MM-DD hh:mm:ss] [LEVEL]: text\n", the time stamp
// only when one is given.
class LogLine
{
public:
    static String compose(const String& tag, const std::tm* stamp, const LogLevel& level, const char* text);
    // The console text attribute of a level; levels outside the table are bright white.
    static std::uint8_t consoleAttributeOf(const LogLevel& level);
    // A text holding "[Lua]" comes from a script; the script mute switch governs it.
    static bool isScriptMessage(const char* text);
};
}
