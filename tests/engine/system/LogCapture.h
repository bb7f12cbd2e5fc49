#pragma once

#include "platform/log/AsyncLogger.h"
#include "platform/log/LogSink.h"
#include "platform/log/LogWorker.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Collects every logged text of the process for the tests that check what was logged.
class LogCapture
{
public:
    static void install()
    {
        if (Platform::AsyncLogger::isInitialized())
            return;
        auto worker = std::make_unique<Platform::LogWorker>();
        worker->addSink(std::make_unique<Sink>());
        Platform::AsyncLogger::initialize(std::move(worker));
    }

    static std::vector<std::string> texts()
    {
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(lock());
        return store();
    }

    static std::size_t countContaining(const std::string& part)
    {
        std::size_t count = 0;
        for (const std::string& text : texts())
            count += text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

private:
    class Sink : public Platform::LogSink
    {
    public:
        void receiveLogMessage(const Platform::LogMessage& message) override
        {
            std::lock_guard<std::mutex> guard(lock());
            store().push_back(message.text);
        }
    };

    // Never destroyed: the logger delivers what is still queued at exit, after function-local
    // statics are gone.
    static std::mutex& lock()
    {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::vector<std::string>& store()
    {
        static auto* messages = new std::vector<std::string>;
        return *messages;
    }
};
