#pragma once

#include "platform/log/AsyncLogger.h"
#include "platform/log/LogSink.h"
#include "platform/log/LogWorker.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Every engine log line of the process with its level, for the tests of what the GUI code logs.
class GuiLogRecord
{
public:
    struct Line
    {
        std::string level;
        std::string text;
    };

    static void install()
    {
        if (Platform::AsyncLogger::isInitialized())
            return;
        auto worker = std::make_unique<Platform::LogWorker>();
        worker->addSink(std::make_unique<Sink>());
        Platform::AsyncLogger::initialize(std::move(worker));
    }

    // The lines logged since the last call.
    static std::vector<Line> take()
    {
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(lock());
        std::vector<Line> lines;
        lines.swap(store());
        return lines;
    }

    static std::vector<Line> containing(const std::string& part)
    {
        std::vector<Line> found;
        for (Line& line : take())
            if (line.text.find(part) != std::string::npos)
                found.push_back(std::move(line));
        return found;
    }

private:
    class Sink : public Platform::LogSink
    {
    public:
        void receiveLogMessage(const Platform::LogMessage& message) override
        {
            std::lock_guard<std::mutex> guard(lock());
            store().push_back({message.level.name, message.text});
        }
    };

    // Never destroyed: the logger delivers what is still queued at exit.
    static std::mutex& lock()
    {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static std::vector<Line>& store()
    {
        static auto* lines = new std::vector<Line>;
        return *lines;
    }
};
