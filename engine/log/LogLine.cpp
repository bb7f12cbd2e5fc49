/*
 * Builds the text form of one log message and picks its console colour. The pieces are appended to
 * a single string in a fixed order, and a null stamp simply leaves the time part out.
 */
#include "engine/log/LogLine.h"

#include <cstdio>
#include <cstring>

namespace ZEPH
{
String LogLine::compose(const String& tag, const std::tm* stamp, const LogLevel& level, const char* text)
{
    String line;
    // The 40 spare characters cover 8 of fixed punctuation and newline plus 22 of time stamp,
    // which leaves 10 for the level name before the string has to grow.
    line.reserve(tag.size() + std::strlen(text) + 40);
    line += "(";
    line += tag;
    line += ") ";
    if (stamp != nullptr)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "[%04d-%02d-%02d %02d:%02d:%02d] ", stamp->tm_year + 1900,
                      stamp->tm_mon + 1, stamp->tm_mday, stamp->tm_hour, stamp->tm_min, stamp->tm_sec);
        line += buffer;
    }
    line += "[";
    line += level.name;
    line += "]: ";
    line += text;
    line += "\n";
    return line;
}

std::uint8_t LogLine::consoleAttributeOf(const LogLevel& level)
{
    switch (level.value)
    {
    case LogLevels::Debug.value: return 0x0A;
    case LogLevels::Warning.value: return 0x0E;
    case LogLevels::Error.value:
    case LogLevels::Fatal.value: return 0x0C;
    default: return 0x0F;
    }
}

bool LogLine::isScriptMessage(const char* text) { return std::strstr(text, "[Lua]") != nullptr; }
}
