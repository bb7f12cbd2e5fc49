/*
 * Sets up the process-wide log and turns messages into text lines. Setup reads the configuration,
 * builds a worker with the chosen sinks and hands it to the asynchronous logger; from then on
 * messages are captured on the calling thread and the text sinks call back into formatLine. All
 * functions share one LogState: the mute flags and the Lua state are atomic, while the
 * configuration and the log directory are plain values. The directory must therefore be set before
 * setup, which opens the text file in it.
 */
#include "engine/log/Log.h"

#include "engine/log/BinLogSink.h"
#include "engine/log/ConsoleLogSink.h"
#include "engine/log/FileLogSink.h"
#include "engine/log/LogLine.h"
#include "engine/log/VSConsoleLogSink.h"
#include "engine/memory/EngineMemory.h"
#include "engine/util/PathUtil.h"
#include "platform/log/ConsoleColor.h"
#include "platform/log/DebuggerOutput.h"
#include "platform/log/LocalTime.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace ZEPH
{
namespace
{
constexpr std::size_t FirstFormatCapacity = 255; // terminating zero included

// Never destroyed: the kit's worker formats lines with it until the very end of the process.
struct LogState
{
    std::mutex setupMutex;
    // Atomic so that isSetup can read it without taking the setup mutex.
    std::atomic<bool> bSetup{false};
    LogConfig active;
    String logDirectory;
    std::atomic<bool> bEngineMuted{false};
    std::atomic<bool> bScriptMuted{false};
    std::atomic<lua_State*> luaState{nullptr};
};

LogState& state()
{
    static LogState* const instance = new LogState();
    return *instance;
}

// Runs with the allocator lock held on the failing thread: the report and the log message use
// the C heap only and never wait for the worker.
void logOutOfMemory(std::uint64_t size, std::uint32_t alignment)
{
    // Reporting may itself run out of memory and come back here on the same thread; the flag ends
    // that recursion at the first level. It is per thread, so another thread's failure is still
    // reported.
    thread_local bool bReporting = false;
    if (bReporting)
        return;
    bReporting = true;
    try
    {
        const auto bytes = static_cast<unsigned long long>(size);
        const int align = static_cast<int>(alignment);
        reportError("[MallocBinned] OutOfMemory! Size=%llu Alignment=%d", bytes, align);
        ZEPH_LOG_ERROR("[MallocBinned] OutOfMemory! Size=%llu Alignment=%d", bytes, align);
    }
    catch (...)
    {
    }
    // Reached after an exception too, since the catch above swallows it; otherwise this thread
    // would never report again.
    bReporting = false;
}

std::unique_ptr<Platform::LogWorker> makeWorker(const LogConfig& config, const String& logDirectory)
{
    auto worker = std::make_unique<Platform::LogWorker>();
    if (config.console)
        worker->addSink(std::make_unique<ConsoleLogSink>());
    // One line a message in the terminal: the debugger output is left out where it is the
    // console's stream.
    if (config.vsConsole && !(config.console && Platform::DebuggerOutput::isStandardError()))
        worker->addSink(std::make_unique<VSConsoleLogSink>());
    if (config.file)
        worker->addSink(std::make_unique<FileLogSink>(logDirectory + config.fileName, config.append));
    // An unset variable and an empty one both mean no binary log.
    const char* binaryPath = std::getenv("KVT_BIN_LOG");
    if (binaryPath != nullptr && binaryPath[0] != '\0')
        worker->addSink(std::make_unique<BinLogSink>(binaryPath));
    return worker;
}
}

void Log::setup(const String& configFileName, const String& directory, bool useDefaults)
{
    LogState& s = state();
    std::lock_guard lock(s.setupMutex);
    if (s.bSetup.load())
        return;

    const String configPath = PathUtil::IsAbsolutePath(configFileName) ? configFileName : directory + configFileName;
    // With useDefaults the configuration file is not opened at all, and the path worked out above
    // goes unused.
    s.active = useDefaults ? LogConfig::makeDated() : LogConfig::parseFile(configPath);
    s.active.name = "Main";
    // The level is in force before the worker exists, so call sites already filter by it when the
    // first message is queued.
    Platform::LogLevelTable::setLowestEnabled(s.active.level);

    // The sinks are in place before the worker takes the first message.
    Platform::AsyncLogger::initialize(makeWorker(s.active, s.logDirectory));
    Platform::AsyncLogger::setFatalTextProvider(&Log::getLuaTraceback);
    setOutOfMemoryReporter(&logOutOfMemory);
    // Set last, so that whoever sees isSetup answer true also finds the sinks, the fatal text
    // provider and the memory reporter in place.
    s.bSetup.store(true);
}

bool Log::isSetup() { return state().bSetup.load(); }

void Log::setLogDirectory(const String& directory) { state().logDirectory = directory; }

const String& Log::getLogDirectory() { return state().logDirectory; }

String Log::getLogFilePath() { return state().logDirectory + state().active.fileName; }

const LogConfig& Log::getConfig() { return state().active; }

// Muting is tested here, when a sink formats the line, and not when the message is logged: a
// message still queued when the mute is set comes out empty. The binary sink does not call this
// function, so muting leaves its records alone.
String Log::formatLine(const LogLevel& level, const char* text)
{
    const LogState& s = state();
    const bool bMuted = LogLine::isScriptMessage(text) ? s.bScriptMuted.load(std::memory_order_relaxed)
                                                       : s.bEngineMuted.load(std::memory_order_relaxed);
    if (bMuted)
        return String();
    // A side effect of formatting: the console colour is set for the line about to be written,
    // whichever sink asked for it.
    Platform::ConsoleColor::set(LogLine::consoleAttributeOf(level));
    if (!s.active.timestamp)
        return LogLine::compose(s.active.name, nullptr, level, text);
    const std::tm now = Platform::LocalTime::now();
    return LogLine::compose(s.active.name, &now, level, text);
}

// Formats into a stack buffer first and formats again only when the text does not fit. A result of
// 254 characters fits with its terminating zero; one of 255 takes the second pass into a string of
// the exact size.
void Log::logv(const LogLevel& level, const char* format, va_list args)
{
    char first[FirstFormatCapacity];
    va_list attempt;
    // vsnprintf uses up the list it is given, so each pass works on its own copy and args stays
    // intact for the second.
    va_copy(attempt, args);
    const int needed = std::vsnprintf(first, sizeof(first), format, attempt);
    va_end(attempt);

    String text;
    if (needed < 0)
        text = first; // a formatting error keeps what was written
    else if (static_cast<std::size_t>(needed) < sizeof(first))
        text.assign(first, static_cast<std::size_t>(needed));
    else
    {
        text.resize(static_cast<std::size_t>(needed));
        va_copy(attempt, args);
        std::vsnprintf(text.data(), text.size() + 1, format, attempt);
        va_end(attempt);
    }
    // The finished text goes in as an argument to "%s", because a percent sign in it would be read
    // as a conversion if it were the format itself.
    if (Platform::LogLevelTable::isEnabled(level))
        Platform::AsyncLogger::capture(__FILE__, __LINE__, __func__, level, "%s", text.c_str());
}

void Log::initSynchronousLog()
{
    PathUtil::DelPath(state().logDirectory + "synchronous.log");
}

void Log::setLuaState(lua_State* luaState) { state().luaState.store(luaState); }

// Empty when no Lua state is set. Otherwise the traceback is pushed on the Lua stack, copied and
// popped, which leaves the stack as it was.
std::string Log::getLuaTraceback()
{
    lua_State* luaState = state().luaState.load();
    if (luaState == nullptr)
        return std::string();
    luaL_traceback(luaState, luaState, "\n", 0);
    const char* traceback = lua_tostring(luaState, -1);
    // The copy must come before the pop: Lua may free the string once it is off the stack.
    std::string text = traceback != nullptr ? traceback : "";
    lua_pop(luaState, 1);
    if (text.empty())
        return text;
    return text + "\n";
}

String Log::getLuaTracebackString()
{
    const std::string traceback = getLuaTraceback();
    return String(traceback.data(), traceback.size());
}

void Log::disableEngineLog() { state().bEngineMuted.store(true); }
void Log::enableEngineLog() { state().bEngineMuted.store(false); }
bool Log::isDisableEngineLog() { return state().bEngineMuted.load(); }
void Log::disableLuaLog() { state().bScriptMuted.store(true); }
void Log::enableLuaLog() { state().bScriptMuted.store(false); }
bool Log::isDisableLuaLog() { return state().bScriptMuted.load(); }
}
