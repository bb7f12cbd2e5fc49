/*
 * Checks that a worker hands posted messages to its sinks in order and without loss. Messages
 * posted from one or several threads reach a sink that writes them into a journal owned by the
 * test. The journal has no lock, so a test reads it after a flush or after the worker is
 * destroyed.
 */
#include "platform/log/LogWorker.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Platform
{
namespace
{
// Written by the worker only; read after the worker has flushed or ended.
class RecordingSink : public LogSink
{
public:
    // Keeps a reference, so the journal must outlive the worker that owns the sink; the tests
    // declare it first for that reason.
    RecordingSink(std::vector<std::string>& journal, std::string name) : m_journal(journal), m_name(std::move(name)) {}
    void receiveLogMessage(const LogMessage& message) override { m_journal.push_back(m_name + ":" + message.text); }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
};

LogMessage messageWithText(std::string text)
{
    LogMessage message;
    message.text = std::move(text);
    return message;
}

TEST(LogWorker, SinksReceiveEachMessageInTheOrderTheyWereAdded)
{
    std::vector<std::string> journal;
    {
        // Nothing is flushed here: leaving the scope destroys the worker, which must deliver what
        // is still queued before the journal is compared.
        LogWorker worker;
        worker.addSink(std::make_unique<RecordingSink>(journal, "first"));
        worker.addSink(std::make_unique<RecordingSink>(journal, "second"));
        worker.post(messageWithText("a"));
        worker.post(messageWithText("b"));
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"first:a", "second:a", "first:b", "second:b"}));
}

TEST(LogWorker, KeepsEveryThreadsOrderAndLosesNothing)
{
    constexpr int ThreadCount = 4;
    constexpr int MessagesPerThread = 2000;
    std::vector<std::string> journal;
    LogWorker worker;
    worker.addSink(std::make_unique<RecordingSink>(journal, "s"));

    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
    {
        threads.emplace_back([&worker, t] {
            for (int i = 0; i < MessagesPerThread; ++i)
                worker.post(messageWithText(std::to_string(t) + " " + std::to_string(i)));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The posting threads are joined first, so all 8000 messages were posted before the flush
    // begins.
    ASSERT_TRUE(worker.flush());

    ASSERT_EQ(journal.size(), static_cast<std::size_t>(ThreadCount * MessagesPerThread));
    // Holds the sequence number due next from each thread. Threads may interleave freely, but
    // after "s:2 17" the next entry of thread 2 must be 18.
    std::vector<int> next(ThreadCount, 0);
    for (const std::string& entry : journal)
    {
        int thread = -1;
        int sequence = -1;
        ASSERT_EQ(std::sscanf(entry.c_str(), "s:%d %d", &thread, &sequence), 2);
        ASSERT_EQ(sequence, next[thread]) << "thread " << thread << " out of order";
        ++next[thread];
    }
}

TEST(LogWorker, FlushWaitsForEverythingPostedBefore)
{
    std::vector<std::string> journal;
    LogWorker worker;
    worker.addSink(std::make_unique<RecordingSink>(journal, "s"));
    for (int i = 0; i < 500; ++i)
        worker.post(messageWithText(std::to_string(i)));
    ASSERT_TRUE(worker.flush());
    ASSERT_EQ(journal.size(), 500u);
    EXPECT_EQ(journal.back(), "s:499");
}
}
}
