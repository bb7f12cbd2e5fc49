#pragma once

#include "engine/memory/String.h"
#include "platform/log/LogLevel.h"

namespace ZEPH
{
// The engine logs with the kit's levels.
using LogLevel = Platform::LogLevel;
namespace LogLevels = Platform::LogLevels;

// The log configuration, as "ZephLog.cfg" sets it.
struct LogConfig
{
    String name = "ZephLog"; // the tag in parentheses at the start of every text line
    String fileName = "zephlog.txt";
    bool console = true;
    bool vsConsole = false;
    bool file = true;
    LogLevel level = LogLevels::Debug; // the lowest enabled level
    bool timestamp = true;
    bool append = false;

    // The dated defaults, changed by the file's lines; the dated defaults alone when the file
    // cannot be read.
    static LogConfig parseFile(const String& path);
    // "DEBUG", "INFO", "WARNING", "ERROR", "FATAL" (exact case); anything else is INFO.
    static LogLevel parseLevel(const String& name);
    // The defaults with all three text sinks on and a file name dated now.
    static LogConfig makeDated();
};
}
