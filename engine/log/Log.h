#pragma once

#include "engine/log/ErrorReport.h"
#include "engine/log/LogConfig.h"
#include "engine/memory/String.h"
#include "platform/log/AsyncLogger.h"
#include "platform/log/LogLevelTable.h"

#include <cstdarg>
#include <string>

struct lua_State;

namespace ZEPH
{
// The one process-wide engine log. Messages go through the asynchronous logging kit to the
// console, the debugger output (standard error), a dated text file and, when "KVT_BIN_LOG"
// names a file, the binary call-site log; "ZephLog.cfg" chooses sinks, level and format.
class Log
{
public:
    // Configures the log once per process; later calls return at once. A relative
    // configFileName is looked up in directory.
    static void setup(const String& configFileName, const String& directory, bool useDefaults);
    static bool isSetup();

    // The folder of the text log file (the root's writeable directory); set before setup.
    static void setLogDirectory(const String& directory);
    static const String& getLogDirectory();
    static String getLogFilePath();
    static const LogConfig& getConfig();

    // The text line that the console, debugger and file sinks write: empty when muted.
    static String formatLine(const LogLevel& level, const char* text);

    static void logv(const LogLevel& level, const char* format, va_list args);

    // Removes the "synchronous.log" tree that earlier runs left in the log directory.
    static void initSynchronousLog();

    static void setLuaState(lua_State* state);
    static std::string getLuaTraceback();
    static String getLuaTracebackString();

    static void disableEngineLog();
    static void enableEngineLog();
    static bool isDisableEngineLog();
    static void disableLuaLog();
    static void enableLuaLog();
    static bool isDisableLuaLog();
};
}

// Call sites: the level test runs first, so a disabled level costs one table look-up.
#define ZEPH_LOG_AT(level, format, ...)                                                                 \
    do                                                                                                 \
    {                                                                                                  \
        if (::Platform::LogLevelTable::isEnabled(level))                                                   \
            ::Platform::AsyncLogger::capture(__FILE__, __LINE__, __func__, level, format __VA_OPT__(, ) __VA_ARGS__); \
    } while (false)

#define ZEPH_LOG_DEBUG(format, ...) ZEPH_LOG_AT(::ZEPH::LogLevels::Debug, format __VA_OPT__(, ) __VA_ARGS__)
#define ZEPH_LOG_INFO(format, ...) ZEPH_LOG_AT(::ZEPH::LogLevels::Info, format __VA_OPT__(, ) __VA_ARGS__)
#define ZEPH_LOG_WARNING(format, ...) ZEPH_LOG_AT(::ZEPH::LogLevels::Warning, format __VA_OPT__(, ) __VA_ARGS__)
#define ZEPH_LOG_ERROR(format, ...) ZEPH_LOG_AT(::ZEPH::LogLevels::Error, format __VA_OPT__(, ) __VA_ARGS__)
#define ZEPH_LOG_FATAL(format, ...) ZEPH_LOG_AT(::ZEPH::LogLevels::Fatal, format __VA_OPT__(, ) __VA_ARGS__)
