#pragma once

#include "platform/log/LogMessage.h"
#include "platform/log/LogSink.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform
{
// The kit's single worker thread: messages queued from any thread reach the sinks in the order
// they were queued, each sink in the order it was added. Destruction delivers what is still
// queued before the sinks are destroyed.
class LogWorker
{
public:
    LogWorker();
    ~LogWorker();
    LogWorker(const LogWorker&) = delete;
    LogWorker& operator=(const LogWorker&) = delete;

    void addSink(std::unique_ptr<LogSink> sink);
    void post(LogMessage message);

    // Waits until every message posted before the call has been delivered; false on time-out.
    bool flush(std::chrono::milliseconds timeout = std::chrono::hours(1));

    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void run();
    void deliver(const LogMessage& message);

    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    std::condition_variable m_delivered;
    std::deque<LogMessage> m_queue;
    std::uint64_t m_nPosted = 0;
    std::uint64_t m_nDelivered = 0;
    bool m_bStopping = false;
    bool m_bWorkerAsleep = false; // set while the worker waits without a time limit

    static constexpr std::chrono::milliseconds NapBeforeSleep{2};

    std::mutex m_sinkMutex;
    std::vector<std::unique_ptr<LogSink>> m_sinks;

    std::thread m_thread;
};
}
