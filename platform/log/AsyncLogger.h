#pragma once

#include "platform/log/LogLevel.h"
#include "platform/log/LogWorker.h"

#include <cstdarg>
#include <cstddef>
#include <memory>
#include <string>

namespace Platform
{
// The process-wide front of the asynchronous logging kit: call sites capture a message here
// (after testing LogLevelTable), the installed worker delivers it to the sinks. Before a worker
// is installed, and after shut-down, messages go to standard error instead.
//
// A message at FATAL or above takes the fatal path: the stack of the calling thread and the text
// of the fatal-text provider are appended, every queued message is delivered, and the process
// aborts. Fatal signals and unhandled exceptions take the same path once a worker is installed.
class AsyncLogger
{
public:
    using FatalTextProvider = std::string (*)();

    static constexpr std::size_t DefaultMaxMessageSize = 2048;
    static constexpr const char* TruncationMark = "[...truncated...]";

    // Installs the worker (replacing and shutting down an earlier one) and the handlers of fatal
    // signals and unhandled exceptions.
    static void initialize(std::unique_ptr<LogWorker> worker);
    // Delivers what is queued and destroys the worker; runs by itself at process exit.
    static void shutdown();
    static bool isInitialized();
    // Waits until every message captured before the call has reached the sinks.
    static bool flush();

    // file and function must live as long as the process: the call site's literals.
    static void capture(const char* file, int line, const char* function, const LogLevel& level,
                        const char* format, ...) __attribute__((format(printf, 5, 6)));
    static void captureV(const char* file, int line, const char* function, const LogLevel& level,
                         const char* format, va_list args);
    // The same for a call site whose texts end with the call (a script's chunk name and
    // function, owned by its Lua state): the message keeps its own copy of them.
    static void captureTransient(const char* file, int line, const char* function, const LogLevel& level,
                                 const char* format, ...) __attribute__((format(printf, 5, 6)));

    // A text longer than the maximum less one is cut there and marked with TruncationMark.
    static void setMaxMessageSize(std::size_t size);
    static std::size_t getMaxMessageSize();

    // Extra text for fatal messages (the script traceback, for instance); null for none.
    static void setFatalTextProvider(FatalTextProvider provider);

    // The fatal-signal path: reports the signal with the stack, delivers, then lets the signal
    // end the process as it would have without a handler.
    [[noreturn]] static void handleFatalSignal(int signalNumber);

private:
    // To the worker, or down the fatal path.
    static void deliver(LogMessage message);
};
}
