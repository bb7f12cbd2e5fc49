/*
 * Checks that throwing an engine exception hands one formatted text to the report handler and to
 * the log, and then throws an Exception with the bare message and file. Log output is caught by a
 * sink that copies messages into a vector owned by the test. Logger, level table and report
 * handler are global state, so the logging tests start the logger and shut it down themselves.
 */
#include "engine/exception/Exception.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
// The worker takes ownership of the sink, so the sink only refers to the vector. The vector must
// outlive the logger, which is why the tests declare it first.
class RecordingSink : public Platform::LogSink
{
public:
    explicit RecordingSink(std::vector<Platform::LogMessage>& messages) : m_messages(messages) {}
    void receiveLogMessage(const Platform::LogMessage& message) override { m_messages.push_back(message); }

private:
    std::vector<Platform::LogMessage>& m_messages;
};

// The report handler is a lambda without captures and can reach its results only through a global.
std::vector<std::string> g_reports;

TEST(Exception, ThrowReportsAndLogsTheExactTextAndThrowsWithoutTheLine)
{
    std::vector<Platform::LogMessage> messages;
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<RecordingSink>(messages));
    Platform::AsyncLogger::initialize(std::move(worker));
    setErrorReportHandler([](const char* text, const char*, std::int32_t, const char*) { g_reports.push_back(text); });

    try
    {
        __ZephThrowException("duplicate resource group General", "ResourceGroupManager.cpp", 128);
        FAIL() << "no exception";
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.getMessage(), "duplicate resource group General");
        EXPECT_EQ(e.getFile(), "ResourceGroupManager.cpp");
        // The line passed in, 128, appears in the reported text only; the thrown object keeps 0.
        EXPECT_EQ(e.getLine(), 0);
    }
    // The logger is asynchronous, so it is shut down before the messages are read; reading earlier
    // could miss the message.
    Platform::AsyncLogger::shutdown();

    const std::string expected = "ENGINE_EXCEPTION----------------\n\tZephException()\n"
                                 "\tduplicate resource group General\n\tat ResourceGroupManager.cpp:128";
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0], expected);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, expected);
    EXPECT_EQ(messages[0].level, LogLevels::Error);
}

TEST(Exception, ThrowWithErrorDisabledLogsNothingButStillThrows)
{
    std::vector<Platform::LogMessage> messages;
    auto worker = std::make_unique<Platform::LogWorker>();
    worker->addSink(std::make_unique<RecordingSink>(messages));
    Platform::AsyncLogger::initialize(std::move(worker));
    // The switch affects logging alone. It is turned back on below, or later tests in the same
    // process would lose their error messages.
    Platform::LogLevelTable::setEnabled(LogLevels::Error, false);

    EXPECT_THROW(__ZephThrowException("x", "f.cpp", 1), Exception);
    Platform::LogLevelTable::enableAll();
    Platform::AsyncLogger::shutdown();
    EXPECT_TRUE(messages.empty());
}

TEST(Exception, ValueOperations)
{
    const Exception empty;
    EXPECT_EQ(empty.getMessage(), "");
    EXPECT_EQ(empty.getFile(), "");
    EXPECT_EQ(empty.getLine(), 0);

    Exception original("message", "file.cpp");
    // The copy has its own text: the changes made to the original afterwards do not reach it.
    const Exception copy(original);
    original.setMessage("changed");
    original.setMessage(original.getMessage()); // its own message: no change
    EXPECT_EQ(original.getMessage(), "changed");
    EXPECT_EQ(copy.getMessage(), "message");
    EXPECT_EQ(copy.getFile(), "file.cpp");

    // Heap objects come from the engine allocator and go back to it.
    std::unique_ptr<Exception> onHeap(new Exception("heap", "h.cpp"));
    EXPECT_EQ(onHeap->getMessage(), "heap");
}
}
}
