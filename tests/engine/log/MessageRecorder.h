#pragma once

#include "platform/log/AsyncLogger.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ZEPH
{
// Installs a kit worker whose one sink keeps every message, for the lifetime of the recorder.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        auto worker = std::make_unique<Platform::LogWorker>();
        worker->addSink(std::make_unique<Sink>(*this));
        Platform::AsyncLogger::initialize(std::move(worker));
    }
    ~MessageRecorder() { Platform::AsyncLogger::shutdown(); }

    // A copy of every message delivered so far; waits for the worker first. A copy, because
    // other threads may still be logging while a test reads.
    std::vector<Platform::LogMessage> messages()
    {
        Platform::AsyncLogger::flush();
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    class Sink : public Platform::LogSink
    {
    public:
        explicit Sink(MessageRecorder& recorder) : m_recorder(recorder) {}
        void receiveLogMessage(const Platform::LogMessage& message) override
        {
            std::lock_guard lock(m_recorder.m_mutex);
            m_recorder.m_messages.push_back(message);
        }

    private:
        MessageRecorder& m_recorder;
    };

    std::mutex m_mutex;
    std::vector<Platform::LogMessage> m_messages;
};
}
