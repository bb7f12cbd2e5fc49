/*
 * Drives the log through its public calls and reads back what reached the text file, the binary
 * file, standard error or an in-memory recorder. Set-up holds for a whole process, so the two
 * cases that call it run in a child process. The others share one process and change global mute
 * switches, levels, the log directory or the stored Lua state, each of which is put back by the
 * fixture or by the case itself. Messages travel through an asynchronous worker, so a flush or
 * shutdown has to come before reading.
 */
#include "engine/log/Log.h"

#include "engine/memory/EngineMemory.h"
#include "MessageRecorder.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace ZEPH
{
namespace
{
// Binary mode keeps the bytes as stored, so one helper serves both the text log and the binary
// records. A file that cannot be opened gives an empty string, which the callers' size and match
// checks then report.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The stream closes on return, so the text is in the file before a following set-up reads it.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Levels and mute switches are process-wide; without this reset, a case that disables a level
// would silence the cases after it. Tear-down also runs when an ASSERT leaves a case early.
class LogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Platform::LogLevelTable::enableAll();
        Log::enableEngineLog();
        Log::enableLuaLog();
    }
};

// The log is set up once per process: this follows it from set-up to exit.
void followTheLogFromSetUpToExit(const std::string& dir)
{
    // The console and the debugger output on, as the client's dated defaults have them.
    writeFile(dir + "ZephLog.cfg", "# test log\nAPPENDER=console,vsconsole,file\nLOGFILE = run.txt\nTIMESTAMP=off\nLOGLEVEL=info\n");
    // Differs from the first configuration in both file name and level, so a second set-up that
    // took effect would show as an enabled Debug level or an OTHER.TXT.
    writeFile(dir + "Other.cfg", "LOGFILE=other.txt\nLOGLEVEL=DEBUG\n");
    const std::string binaryPath = dir + "calls.kvtl";
    // Has to be set before set-up and may go right after it: the records below still arrive in
    // this file although the variable is gone by then.
    setenv("KVT_BIN_LOG", binaryPath.c_str(), 1);

    Log::setLogDirectory(dir.c_str());
    Log::setup("ZephLog.cfg", dir.c_str(), false);
    Log::setup("Other.cfg", dir.c_str(), false); // changes nothing
    unsetenv("KVT_BIN_LOG");
    EXPECT_TRUE(Log::isSetup());
    EXPECT_EQ(Log::getConfig().name, "Main");
    // The configured "run.txt" comes back in upper case, and the file must be opened under that
    // spelling where file names are case-sensitive.
    EXPECT_EQ(Log::getConfig().fileName, "RUN.TXT");
    EXPECT_EQ(Log::getLogFilePath(), (dir + "RUN.TXT").c_str());
    EXPECT_FALSE(Platform::LogLevelTable::isEnabled(LogLevels::Debug));
    EXPECT_TRUE(Platform::LogLevelTable::isEnabled(LogLevels::Info));

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ZEPH_LOG_DEBUG("below the level");
    // Holds the line of the call just below for the binary record's line field, so the two
    // statements must stay adjacent.
    const int infoLine = __LINE__ + 1;
    ZEPH_LOG_INFO("hello %d", 1);
    ZEPH_LOG_WARNING("[Lua] script says %s", "hi");
    // The mute switches are consulted when a line is formatted, so earlier messages must be
    // through the worker before the switch changes. The flush before re-enabling serves the same
    // end: the muted message must not be formatted with the engine unmuted again.
    Platform::AsyncLogger::flush();
    Log::disableEngineLog();
    ZEPH_LOG_ERROR("muted engine message");
    ZEPH_LOG_ERROR("[Lua] script message while the engine is muted");
    Platform::AsyncLogger::flush();
    Log::enableEngineLog();
    const std::string console = ::testing::internal::GetCapturedStderr();
    const std::string standardOutput = ::testing::internal::GetCapturedStdout();

    // The allocator reports its failure with its lock held; the report must not wait for the
    // worker, which needs that lock to format the line.
    EXPECT_EQ(engineMalloc(1ull << 60), nullptr);
    Platform::AsyncLogger::shutdown(); // closes the files, as process exit does

    // The message below the level and the muted engine error are absent; the failed allocation
    // comes after capture has ended, so it appears in the file only.
    const std::string expectedLines = "(Main) [INFO]: hello 1\n"
                                      "(Main) [WARNING]: [Lua] script says hi\n"
                                      "(Main) [ERROR]: [Lua] script message while the engine is muted\n";
    EXPECT_EQ(console, expectedLines) << "each line once, on standard error";
    EXPECT_EQ(standardOutput, "");

    const std::string text = readFile(dir + "RUN.TXT");
    const std::string dashes(100, '-');
    // The date is matched by shape, since its value changes with each run; match_continuous below
    // pins the header to the very start of the file.
    const std::regex header(dashes + "\nLOG DATE: \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d \n" + dashes + "\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, header, std::regex_constants::match_continuous)) << text;
    const std::string lines = text.substr(match.length());
    EXPECT_TRUE(lines.starts_with(expectedLines)) << lines;
    const std::regex outOfMemory(R"(\(Main\) \[ERROR\]: \[MallocBinned\] OutOfMemory! Size=\d+ Alignment=0\n)");
    // The min keeps substr from throwing when the file is shorter than expected. The match must
    // cover the whole rest, so nothing may follow the allocator's line.
    EXPECT_TRUE(std::regex_match(lines.substr(std::min(lines.size(), expectedLines.size())), outOfMemory)) << lines;
    EXPECT_FALSE(std::filesystem::exists(dir + "OTHER.TXT"));

    // The binary log records every enabled call, muted or not: five records.
    const std::string binary = readFile(binaryPath);
    ASSERT_GE(binary.size(), 8u);
    // The explicit length is needed because the literal holds zero bytes, at the first of which a
    // C string would end.
    EXPECT_EQ(binary.substr(0, 8), std::string("KVTL\x01\x00\x00\x00", 8));
    std::size_t at = 8;
    // Reads a little-endian number and moves on: bytes 2C 01 00 00 give 0x012C, which is 300. The
    // cast to unsigned char stops bytes from 0x80 up from sign-extending, and at() throws at the
    // end of the data.
    auto take = [&](std::size_t count) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(binary.at(at + i))) << (8 * i);
        at += count;
        return value;
    };
    // A string is a two-byte length followed by that many bytes. The length is taken first because
    // take moves the position that substr then uses.
    auto takeString = [&]() {
        const std::size_t length = take(2);
        const std::string text = binary.substr(at, length);
        at += length;
        return text;
    };
    // A record holds the level, three strings (file name, function, path), a four-byte line and an
    // eight-byte time. The first one belongs to the INFO call, so the disabled debug call left
    // none.
    EXPECT_EQ(take(4), 300u);
    EXPECT_EQ(takeString(), "LogTest.cpp");
    EXPECT_EQ(takeString(), "followTheLogFromSetUpToExit");
    EXPECT_EQ(takeString(), __FILE__);
    EXPECT_EQ(take(4), static_cast<std::uint64_t>(infoLine));
    EXPECT_GT(take(8), 0u);
    int records = 1;
    // Walks the rest by its length fields alone; ending exactly at the file size shows that no
    // record is cut short.
    while (at < binary.size())
    {
        take(4);
        takeString();
        takeString();
        takeString();
        at += 12; // line and time
        ++records;
    }
    EXPECT_EQ(at, binary.size());
    // One INFO, one WARNING, two ERROR calls made while the engine was muted, and the allocator's
    // report.
    EXPECT_EQ(records, 5);
}

// In a process of its own, so that it passes whichever cases or repetitions ran before.
TEST_F(LogTest, SetupWritesTheConfiguredSinksOnce)
{
    const std::string dir = ::testing::TempDir() + "LogTest_setup/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_IN_FRESH_PROCESS(followTheLogFromSetUpToExit(dir));
    std::filesystem::remove_all(dir);
}

TEST_F(LogTest, FatalMessageEndsTheProcessAfterReachingBothFiles)
{
    // In this style the child runs the case again from its start, so it empties the directory and
    // writes the configuration itself before it logs. The parent reads the files only after the
    // child has died.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = ::testing::TempDir() + "LogTest_fatal/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    writeFile(dir + "ZephLog.cfg", "LOGFILE=fatal.txt\nTIMESTAMP=FALSE\n");
    const std::string binaryPath = dir + "calls.kvtl";
    EXPECT_DEATH(
        {
            setenv("KVT_BIN_LOG", binaryPath.c_str(), 1);
            Log::setLogDirectory(dir.c_str());
            Log::setup("ZephLog.cfg", dir.c_str(), false);
            lua_State* state = luaL_newstate();
            Log::setLuaState(state);
            ZEPH_LOG_INFO("last words follow");
            ZEPH_LOG_FATAL("engine cannot go on %d", 3);
        },
        "");

    const std::string text = readFile(dir + "FATAL.TXT");
    const std::size_t info = text.find("(Main) [INFO]: last words follow\n");
    const std::size_t fatal = text.find("(Main) [FATAL]: engine cannot go on 3\n");
    ASSERT_NE(info, std::string::npos) << text;
    ASSERT_NE(fatal, std::string::npos) << text;
    EXPECT_LT(info, fatal);
    // The search starts at the fatal message, so the traceback of the stored Lua state has to
    // follow it.
    EXPECT_NE(text.find("stack traceback:", fatal), std::string::npos) << text;

    const std::string binary = readFile(binaryPath);
    // 22 bytes is the smallest record: 4 for the level, 3 x 2 for string lengths, 4 for the line
    // and 8 for the time.
    ASSERT_GE(binary.size(), 8u + 2 * 22);
    EXPECT_EQ(binary.substr(0, 8), std::string("KVTL\x01\x00\x00\x00", 8));
    EXPECT_EQ(binary.substr(8, 4), std::string("\x2C\x01\x00\x00", 4)); // INFO first
    EXPECT_NE(binary.find(std::string("\xE8\x03\x00\x00", 4), 12), std::string::npos); // then FATAL
    std::filesystem::remove_all(dir);
}

TEST_F(LogTest, MuteSwitchesSilenceTheirKindOfMessage)
{
    struct Case
    {
        bool engineMuted;
        bool scriptMuted;
        const char* text;
        bool silent;
    };
    // A text counts as a script message only with the whole "[Lua]" tag in front: "[Lu" is engine
    // text and passes while scripts are muted.
    const Case cases[] = {
        {true, false, "engine text", true},  {true, false, "[Lua] script text", false},
        {false, true, "engine text", false}, {false, true, "[Lua] script text", true},
        {false, true, "[Lu", false},         {true, true, "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        c.engineMuted ? Log::disableEngineLog() : Log::enableEngineLog();
        c.scriptMuted ? Log::disableLuaLog() : Log::enableLuaLog();
        EXPECT_EQ(Log::isDisableEngineLog(), c.engineMuted);
        EXPECT_EQ(Log::isDisableLuaLog(), c.scriptMuted);
        const String line = Log::formatLine(LogLevels::Info, c.text);
        if (c.silent)
        {
            EXPECT_EQ(line, "");
        }
        else
        {
            EXPECT_TRUE(std::string(line.c_str()).ends_with(std::string("]: ") + c.text + "\n")) << line;
        }
    }
}

void logThroughList(const LogLevel& level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    Log::logv(level, format, args);
    va_end(args);
}

// 600 characters arrive whole, while 3000 are cut to 2047 plus the truncation mark. The disabled
// debug call delivers nothing, hence two messages.
TEST_F(LogTest, LogvKeepsLongTextsWholeUpToTheKitLimit)
{
    MessageRecorder recorder;
    const std::string medium(600, 'm');
    const std::string huge(3000, 'h');
    logThroughList(LogLevels::Warning, "%s", medium.c_str());
    logThroughList(LogLevels::Warning, "%s", huge.c_str());
    Platform::LogLevelTable::setEnabled(LogLevels::Debug, false);
    logThroughList(LogLevels::Debug, "disabled %d", 1);

    const auto& messages = recorder.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, medium);
    EXPECT_EQ(messages[0].level, LogLevels::Warning);
    // A va_list carries no call site, so the record names logv and not the function that called
    // it.
    EXPECT_EQ(messages[0].function, "logv");
    EXPECT_EQ(messages[1].text, std::string(2047, 'h') + Platform::AsyncLogger::TruncationMark);
}

TEST_F(LogTest, CallSiteMacrosSkipDisabledLevels)
{
    MessageRecorder recorder;
    Platform::LogLevelTable::setLowestEnabled(LogLevels::Warning);
    ZEPH_LOG_DEBUG("no");
    ZEPH_LOG_INFO("no %d", 2);
    ZEPH_LOG_WARNING("yes");
    ZEPH_LOG_ERROR("yes %s", "too");

    const auto& messages = recorder.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "yes");
    EXPECT_EQ(messages[1].text, "yes too");
    EXPECT_EQ(messages[1].level, LogLevels::Error);
}

TEST_F(LogTest, SynchronousLogTreeIsRemoved)
{
    const std::string dir = ::testing::TempDir() + "LogTest_sync/";
    std::filesystem::create_directories(dir + "synchronous.log/inner");
    writeFile(dir + "synchronous.log/inner/a.txt", "x");
    writeFile(dir + "keep.txt", "x");
    // The log directory is process-wide, so it is put back before the checks.
    const String previous = Log::getLogDirectory();
    Log::setLogDirectory(dir.c_str());
    Log::initSynchronousLog();
    Log::setLogDirectory(previous);
    EXPECT_FALSE(std::filesystem::exists(dir + "synchronous.log"));
    EXPECT_TRUE(std::filesystem::exists(dir + "keep.txt"));
    std::filesystem::remove_all(dir);
}

TEST_F(LogTest, TracebackOfTheStoredScriptStateLeavesItsStackAlone)
{
    Log::setLuaState(nullptr);
    EXPECT_EQ(Log::getLuaTraceback(), "");

    lua_State* state = luaL_newstate();
    // This one integer is the witness: the stack must still hold exactly one value after both
    // traceback calls.
    lua_pushinteger(state, 5);
    Log::setLuaState(state);
    const std::string traceback = Log::getLuaTraceback();
    EXPECT_TRUE(traceback.starts_with("\n\nstack traceback:")) << traceback;
    EXPECT_TRUE(traceback.ends_with("\n")) << traceback;
    EXPECT_EQ(Log::getLuaTracebackString(), traceback.c_str());
    EXPECT_EQ(lua_gettop(state), 1);
    // Cleared before the close, or the log would keep a pointer to a freed state.
    Log::setLuaState(nullptr);
    lua_close(state);
}
}
}
