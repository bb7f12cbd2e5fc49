#pragma once

#include "platform/log/AsyncLogger.h"

#include <memory>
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
        worker->addSink(std::make_unique<Sink>(m_messages));
        Platform::AsyncLogger::initialize(std::move(worker));
    }
    ~MessageRecorder() { Platform::AsyncLogger::shutdown(); }

    // Every message delivered so far; waits for the worker first.
    const std::vector<Platform::LogMessage>& messages()
    {
        Platform::AsyncLogger::flush();
        return m_messages;
    }

private:
    class Sink : public Platform::LogSink
    {
    public:
        explicit Sink(std::vector<Platform::LogMessage>& messages) : m_messages(messages) {}
        void receiveLogMessage(const Platform::LogMessage& message) override { m_messages.push_back(message); }

    private:
        std::vector<Platform::LogMessage>& m_messages;
    };

    std::vector<Platform::LogMessage> m_messages;
};
}
