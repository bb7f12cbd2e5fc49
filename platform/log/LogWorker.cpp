#include "platform/log/LogWorker.h"

namespace Platform
{
LogWorker::LogWorker() : m_thread([this] { run(); }) {}

LogWorker::~LogWorker()
{
    {
        std::lock_guard lock(m_queueMutex);
        m_bStopping = true;
    }
    m_queueChanged.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void LogWorker::addSink(std::unique_ptr<LogSink> sink)
{
    std::lock_guard lock(m_sinkMutex);
    m_sinks.push_back(std::move(sink));
}

void LogWorker::post(LogMessage message)
{
    bool bWake = false;
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.push_back(std::move(message));
        ++m_nPosted;
        bWake = m_bWorkerAsleep;
        m_bWorkerAsleep = false;
    }
    if (bWake)
        m_queueChanged.notify_one();
}

bool LogWorker::flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_queueMutex);
    const std::uint64_t ticket = m_nPosted;
    m_queueChanged.notify_one(); // no need to wait out the worker's nap
    return m_delivered.wait_for(lock, timeout, [&] { return m_nDelivered >= ticket; });
}

void LogWorker::run()
{
    // Takes the whole queue at once, and naps a little before it sleeps: while messages keep
    // coming, callers neither meet the worker at the lock nor pay for waking it.
    std::deque<LogMessage> batch;
    std::unique_lock lock(m_queueMutex);
    for (;;)
    {
        const auto hasWork = [&] { return m_bStopping || !m_queue.empty(); };
        if (!m_queueChanged.wait_for(lock, NapBeforeSleep, hasWork))
        {
            m_bWorkerAsleep = true;
            m_queueChanged.wait(lock, hasWork);
            m_bWorkerAsleep = false;
        }
        if (m_queue.empty())
            return; // stopping, and everything has been delivered
        batch.swap(m_queue);
        lock.unlock();
        for (const LogMessage& message : batch)
            deliver(message);
        const std::size_t count = batch.size();
        batch.clear();
        lock.lock();
        m_nDelivered += count;
        m_delivered.notify_all();
    }
}

void LogWorker::deliver(const LogMessage& message)
{
    std::lock_guard lock(m_sinkMutex);
    for (const std::unique_ptr<LogSink>& sink : m_sinks)
    {
        // A sink that fails loses this message for itself only; the worker must go on.
        try
        {
            sink->receiveLogMessage(message);
        }
        catch (...)
        {
        }
    }
    if (isFatal(message.level))
    {
        for (const std::unique_ptr<LogSink>& sink : m_sinks)
            sink->flushBuffers();
    }
}
}
