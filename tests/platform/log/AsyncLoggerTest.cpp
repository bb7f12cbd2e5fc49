/*
 * Sends messages through the process-wide logger and checks what its sinks receive. The fixture
 * installs a worker with a sink that appends to a vector; a test captures, flushes and only then
 * reads that vector. Tests that end the process do so in a death-test child, which logs to a file
 * that the parent reads afterwards.
 */
#include "platform/log/AsyncLogger.h"

#include "platform/log/LogLevelTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace Platform
{
namespace
{
// Keeps a reference to the fixture's vector, because the sink itself is handed over to the worker.
// The vector must outlive the logger's use of the sink, and it has no lock, so tests read it only
// after a flush.
class MemorySink : public LogSink
{
public:
    explicit MemorySink(std::vector<LogMessage>& received) : m_received(received) {}
    void receiveLogMessage(const LogMessage& message) override { m_received.push_back(message); }

private:
    std::vector<LogMessage>& m_received;
};

// One text line per message, flushed at once, as the engine's file sink does.
class LineFileSink : public LogSink
{
public:
    explicit LineFileSink(const std::string& path) : m_stream(path, std::ios::trunc) {}
    void receiveLogMessage(const LogMessage& message) override
    {
        // A line still in the stream's buffer would be lost when the child dies by abort or
        // signal, as no destructor runs then.
        m_stream << message.level.name << " " << message.text << "\n" << std::flush;
    }

private:
    std::ofstream m_stream;
};

// A file that is missing gives an empty string, so the caller's own checks fail and show it.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string tempPath(const char* name) { return ::testing::TempDir() + "AsyncLoggerTest_" + name; }

// Called in the death-test child, where SetUp has already installed the memory worker; this one
// takes over from it.
void installFileWorker(const std::string& path)
{
    auto worker = std::make_unique<LogWorker>();
    worker->addSink(std::make_unique<LineFileSink>(path));
    AsyncLogger::initialize(std::move(worker));
}

class AsyncLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // In this style the child starts the binary anew and runs the test up to its death
        // statement. A plain fork would copy only the calling thread, leaving out any other the
        // logger relies on.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        auto worker = std::make_unique<LogWorker>();
        worker->addSink(std::make_unique<MemorySink>(m_received));
        AsyncLogger::initialize(std::move(worker));
    }
    void TearDown() override
    {
        // Comes before the vector is destroyed, since the sink refers to it.
        AsyncLogger::shutdown();
        // The limit belongs to the process and not to the worker, so a changed one would carry
        // over into later tests.
        AsyncLogger::setMaxMessageSize(AsyncLogger::DefaultMaxMessageSize);
    }

    std::vector<LogMessage> m_received;
};

TEST_F(AsyncLoggerTest, CaptureRecordsTheCallSite)
{
    // Taken before the capture, so the message's time cannot be smaller.
    const std::int64_t before = LogMessage::nowNs();
    AsyncLogger::capture("/src/engine/log/Log.cpp", 42, "setup", LogLevels::Warning, "value %d of %s", 7, "x");
    ASSERT_TRUE(AsyncLogger::flush());
    ASSERT_EQ(m_received.size(), 1u);
    const LogMessage& message = m_received[0];
    EXPECT_EQ(message.text, "value 7 of x");
    EXPECT_EQ(message.fileName, "Log.cpp");
    EXPECT_EQ(message.filePath, "/src/engine/log/Log.cpp");
    EXPECT_EQ(message.line, 42);
    EXPECT_EQ(message.function, "setup");
    EXPECT_EQ(message.level, LogLevels::Warning);
    // The thread that called capture, not one that delivers the message.
    EXPECT_EQ(message.threadId, std::this_thread::get_id());
    EXPECT_GE(message.timeNs, before);
    EXPECT_TRUE(message.expression.empty());
}

TEST_F(AsyncLoggerTest, TransientCallSiteTextsAreCopiedIntoTheMessage)
{
    // Texts that die with the call, as a script's chunk name does when Lua collects it.
    std::string file = "lua/ui/menu.lua";
    std::string function = "onClick";
    AsyncLogger::captureTransient(file.c_str(), 3, function.c_str(), LogLevels::Info, "[Lua] %s", "hi");
    // Overwrites the characters in place with the same length and before the flush, so a message
    // that had kept only the pointers would show X and Y.
    file.assign(file.size(), 'X');
    function.assign(function.size(), 'Y');
    ASSERT_TRUE(AsyncLogger::flush());
    ASSERT_EQ(m_received.size(), 1u);
    // Copied before the original is destroyed by clear(), so the copy too must own its texts.
    const LogMessage copy = m_received[0];
    m_received.clear();
    EXPECT_EQ(copy.filePath, "lua/ui/menu.lua");
    EXPECT_EQ(copy.fileName, "menu.lua");
    EXPECT_EQ(copy.function, "onClick");
    EXPECT_EQ(copy.line, 3);
    EXPECT_EQ(copy.text, "[Lua] hi");
}

TEST_F(AsyncLoggerTest, FileNameIsThePathAfterItsLastSeparatorOrParenthesis)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The last '/', '\' or '(' counts, and what follows is kept as it is: "member.o)" retains its
    // closing parenthesis, and a path that ends in a separator gives an empty name.
    const Case cases[] = {
        {"a/b/c.cpp", "c.cpp"}, {"a\\b\\c.cpp", "c.cpp"}, {"lib.a(member.o)", "member.o)"},
        {"c.cpp", "c.cpp"},     {"dir/", ""},             {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LogMessage::fileNameOf(c.path), c.name);
    }
}

TEST_F(AsyncLoggerTest, LongTextsAreCutAndMarked)
{
    const std::string mark = AsyncLogger::TruncationMark;
    struct Case
    {
        std::size_t maxSize;
        std::size_t length;
        std::size_t kept; // characters kept before the mark, or the whole text when unmarked
        bool marked;
    };
    // One character of the limit is not available for text: with 16, a text of 15 stays whole
    // while one of 16 is cut to 15 and marked. The mark comes on top of the limit. The 3000
    // characters that fit under 4096 would be cut under 2048, which shows that the set limit is
    // the one applied.
    const Case cases[] = {
        {2048, 2047, 2047, false}, {2048, 2048, 2047, true}, {2048, 10000, 2047, true},
        {16, 15, 15, false},       {16, 16, 15, true},       {4096, 3000, 3000, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.maxSize) + "/" + std::to_string(c.length));
        // Leaves each case with its own message at index 0.
        m_received.clear();
        AsyncLogger::setMaxMessageSize(c.maxSize);
        const std::string text(c.length, 'x');
        AsyncLogger::capture("f", 1, "g", LogLevels::Info, "%s", text.c_str());
        ASSERT_TRUE(AsyncLogger::flush());
        ASSERT_EQ(m_received.size(), 1u);
        EXPECT_EQ(m_received[0].text, std::string(c.kept, 'x') + (c.marked ? mark : ""));
    }
}

TEST_F(AsyncLoggerTest, MessagesQueuedBeforeANormalExitReachTheFile)
{
    const std::string path = tempPath("exit.txt");
    std::remove(path.c_str());
    // The child does not flush, so the normal exit itself has to bring the queued messages to the
    // file.
    EXPECT_EXIT(
        {
            installFileWorker(path);
            for (int i = 0; i < 2000; ++i)
                AsyncLogger::capture("f", i, "g", LogLevels::Info, "message %d", i);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    std::istringstream lines(readFile(path));
    std::string line;
    int count = 0;
    // Checks order as well as content: the n-th line must carry number n, counted from 0. A
    // missing tail shows only in the count below.
    while (std::getline(lines, line))
        ASSERT_EQ(line, "INFO message " + std::to_string(count++));
    EXPECT_EQ(count, 2000);
    std::remove(path.c_str());
}

std::string fatalExtraText() { return "script traceback here\n"; }

TEST_F(AsyncLoggerTest, FatalMessageReachesTheFileWithStackAndExtraTextThenAborts)
{
    const std::string path = tempPath("fatal.txt");
    std::remove(path.c_str());
    // EXPECT_DEATH accepts any non-zero exit or signal, and the empty pattern matches any output,
    // so the details are checked in the file.
    EXPECT_DEATH(
        {
            installFileWorker(path);
            AsyncLogger::setFatalTextProvider(&fatalExtraText);
            AsyncLogger::capture("f", 1, "g", LogLevels::Info, "before the end");
            AsyncLogger::capture("f", 2, "g", LogLevels::Fatal, "cannot go on: %d", 17);
        },
        "");

    const std::string text = readFile(path);
    const std::size_t before = text.find("INFO before the end\n");
    const std::size_t fatal = text.find("FATAL cannot go on: 17\n");
    ASSERT_NE(before, std::string::npos) << text;
    ASSERT_NE(fatal, std::string::npos) << text;
    EXPECT_LT(before, fatal);
    // Searching from the fatal line on means that the stack and the extra text must come after it.
    EXPECT_NE(text.find("\t#0 ", fatal), std::string::npos) << "no stack dump:\n" << text;
    EXPECT_NE(text.find("script traceback here\n", fatal), std::string::npos) << text;
    std::remove(path.c_str());
}

TEST_F(AsyncLoggerTest, FatalSignalIsLoggedThenEndsTheProcessWithThatSignal)
{
    const std::string path = tempPath("signal.txt");
    std::remove(path.c_str());
    // The process must die by the signal itself: a handler that logged and then called exit would
    // not pass.
    EXPECT_EXIT(
        {
            installFileWorker(path);
            AsyncLogger::capture("f", 1, "g", LogLevels::Info, "still fine");
            std::raise(SIGSEGV);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    const std::string text = readFile(path);
    EXPECT_NE(text.find("INFO still fine\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FATAL_SIGNAL Received fatal signal: SIGSEGV(11)"), std::string::npos) << text;
    std::remove(path.c_str());
}

[[noreturn]] void throwUncaught() { throw std::runtime_error("nobody caught me"); }

TEST_F(AsyncLoggerTest, UnhandledExceptionIsLoggedAsFatal)
{
    const std::string path = tempPath("terminate.txt");
    std::remove(path.c_str());
    // The exception is thrown on a thread of its own because on the test's thread gtest could
    // catch it before it went unhandled.
    EXPECT_DEATH(
        {
            installFileWorker(path);
            std::thread(throwUncaught).join(); // no handler on that thread: terminate
        },
        "");

    const std::string text = readFile(path);
    EXPECT_NE(text.find("FATAL Unhandled exception: nobody caught me"), std::string::npos) << text;
    std::remove(path.c_str());
}

// Does not use the fixture, whose SetUp would install a worker.
TEST(AsyncLoggerWithoutWorker, MessagesGoToStandardError)
{
    // Removes a worker that may be left over; when this test runs alone there is none to remove.
    AsyncLogger::shutdown();
    ::testing::internal::CaptureStderr();
    // No flush follows, so the line must be on standard error by the time capture returns.
    AsyncLogger::capture("dir/early.cpp", 9, "g", LogLevels::Warning, "too early");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "WARNING [early.cpp:9] too early\n");
}
}
}
