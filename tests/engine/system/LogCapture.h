#pragma once

#include "platform/log/AsyncLogger.h"
#include "platform/log/LogSink.h"
#include "platform/log/LogWorker.h"
#include "tests/support/CaseStartHook.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Collects every logged text of the process for the tests that check what was logged. A case
// reads what was logged since it started, so its counts hold in any order of cases.
class LogCapture
{
public:
    static void install()
    {
        caseStartHook = &markCaseStart;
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
        return {store().begin() + std::ptrdiff_t(caseStart()), store().end()};
    }

    static std::size_t countContaining(const std::string& part) { return countIn(texts(), part); }

    // The lines of this case holding the part and logged at the level or above.
    static std::size_t countContainingAtLeast(const Platform::LogLevel& level, const std::string& part)
    {
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(lock());
        std::size_t count = 0;
        for (std::size_t i = caseStart(); i < store().size(); ++i)
            count += levels()[i] >= level.value && store()[i].find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // For what the process says once, whichever case made it say so.
    static std::size_t countContainingInProcess(const std::string& part)
    {
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(lock());
        return countIn(store(), part);
    }

private:
    static void markCaseStart()
    {
        // Lines still queued belong to the cases before.
        Platform::AsyncLogger::flush();
        std::lock_guard<std::mutex> guard(lock());
        caseStart() = store().size();
    }

    static std::size_t countIn(const std::vector<std::string>& texts, const std::string& part)
    {
        std::size_t count = 0;
        for (const std::string& text : texts)
            count += text.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    class Sink : public Platform::LogSink
    {
    public:
        void receiveLogMessage(const Platform::LogMessage& message) override
        {
            std::lock_guard<std::mutex> guard(lock());
            store().push_back(message.text);
            levels().push_back(message.level.value);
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
    static std::vector<std::int32_t>& levels()
    {
        static auto* values = new std::vector<std::int32_t>;
        return *values;
    }
    static std::size_t& caseStart()
    {
        static std::size_t start = 0;
        return start;
    }
};
