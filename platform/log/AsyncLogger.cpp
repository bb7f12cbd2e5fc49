/*
 * Builds a LogMessage for a call site and hands it to the one process-wide worker, or prints it to
 * standard error when none is installed. Ordinary messages pass through makeMessage, formatText,
 * deliver and dispatch; from FATAL up, deliver appends the stack, waits for delivery and aborts. A
 * caught signal takes its own route through dispatch and ends by being raised again. Users of the
 * worker hold the holder's lock shared, while installing and shutting down swap the pointer under
 * the exclusive lock.
 */
#include "platform/log/AsyncLogger.h"

#include "platform/log/FatalSignalHandler.h"
#include "platform/log/StackTrace.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <shared_mutex>
#include <vector>

namespace Platform
{
namespace
{
// Bounds the wait of a dying process, so that a sink that hangs cannot keep it alive for good.
constexpr std::chrono::seconds FatalDeliveryTimeout{10};

// Constant-initialised, so it is destroyed after every object built at dynamic initialisation:
// their destructors may still log, and the messages still queued reach the files at exit.
struct WorkerHolder
{
    constexpr WorkerHolder() = default;
    ~WorkerHolder() { AsyncLogger::shutdown(); }

    std::shared_mutex mutex;
    std::unique_ptr<LogWorker> worker;
};

WorkerHolder g_holder;
std::atomic<std::size_t> g_maxMessageSize{AsyncLogger::DefaultMaxMessageSize};
std::atomic<AsyncLogger::FatalTextProvider> g_fatalTextProvider{nullptr};
// Set by the first fatal error and not cleared afterwards; exchange tells the one caller that may
// report from later ones.
std::atomic<bool> g_inFatalPath{false};

// The limit counts the terminating zero. With 2048, a text of 2047 characters stays whole, while
// one of 2048 is cut to 2047 and gets the mark, so a cut text ends up longer than the limit.
std::string formatText(const char* format, va_list args)
{
    // Read once, so that buffer size and limit agree even if setMaxMessageSize runs meanwhile.
    const std::size_t maxSize = g_maxMessageSize.load(std::memory_order_relaxed);
    char stackBuffer[AsyncLogger::DefaultMaxMessageSize];
    std::vector<char> heapBuffer;
    char* buffer = stackBuffer;
    if (maxSize > sizeof(stackBuffer))
    {
        heapBuffer.resize(maxSize);
        buffer = heapBuffer.data();
    }
    // vsnprintf returns the length the whole text would have had, which is how a cut is noticed; a
    // negative result is a formatting error and yields an empty text.
    const int written = std::vsnprintf(buffer, maxSize, format != nullptr ? format : "", args);
    if (written < 0)
        return {};
    if (static_cast<std::size_t>(written) < maxSize)
        return std::string(buffer, static_cast<std::size_t>(written));
    std::string text(buffer, maxSize - 1);
    text += AsyncLogger::TruncationMark;
    return text;
}

void writeToStandardError(const LogMessage& message)
{
    // A string_view need not end in a zero, so the file name is printed with an explicit length.
    std::fprintf(stderr, "%s [%.*s:%d] %s\n", message.level.name, static_cast<int>(message.fileName.size()),
                 message.fileName.data(), message.line, message.text.c_str());
}

// Hands the message to the worker, or to standard error when there is none (or it is this
// thread, which cannot wait for itself). Answers whether the message reached the sinks when
// waitForDelivery is set.
bool dispatch(LogMessage message, bool waitForDelivery)
{
    // Held until return, so initialize and shutdown cannot take the worker away during post or
    // flush; they may have to wait as long as the fatal time-out.
    std::shared_lock lock(g_holder.mutex);
    LogWorker* worker = g_holder.worker.get();
    // Only a waiting call is turned away on the worker thread; an ordinary message logged by a
    // sink is still queued.
    if (worker == nullptr || (waitForDelivery && worker->isWorkerThread()))
    {
        writeToStandardError(message);
        return false;
    }
    worker->post(std::move(message));
    return !waitForDelivery || worker->flush(FatalDeliveryTimeout);
}

[[noreturn]] void endAfterFatal(LogMessage message)
{
    // Copied first, because the message is moved away before the name is needed.
    const LogLevel level = message.level;
    if (!dispatch(std::move(message), true))
        std::fprintf(stderr, "%s: fatal message may not have reached the log sinks\n", level.name);
    // abort need not write out stdio buffers, so they are flushed here.
    std::fflush(nullptr);
    // Without this, the SIGABRT from abort would enter the kit's own handler again.
    FatalSignalHandler::restoreDefaults();
    std::abort();
}

LogMessage makeMessage(const char* file, int line, const char* function, const LogLevel& level)
{
    LogMessage message;
    message.timeNs = LogMessage::nowNs();
    message.threadId = std::this_thread::get_id();
    // A string_view must not be built from a null pointer, hence the empty text. Only views are
    // stored here, no copies.
    message.filePath = file != nullptr ? file : "";
    message.fileName = LogMessage::fileNameOf(message.filePath);
    message.line = line;
    message.function = function != nullptr ? function : "";
    message.level = level;
    return message;
}

// The stack below the framesToSkip logging frames that called this, and the provider's text.
std::string fatalAppendix(int framesToSkip)
{
    std::string text = "\n";
    // The extra one hides this function. When deliver passes 2, StackTrace::capture gets 3 and
    // begins at frame 4, counting itself as frame 0.
    text += StackTrace::capture(framesToSkip + 1);
    // Loaded into a local, so that the pointer tested is the pointer called.
    if (AsyncLogger::FatalTextProvider provider = g_fatalTextProvider.load())
        text += provider();
    return text;
}

void onUnhandledException()
{
    std::string what = "unknown exception";
    try
    {
        // Rethrowing is the way to reach the exception's type and text; the pointer is null when
        // terminate was called with no exception in flight.
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
        what = "terminate called without an active exception";
    }
    catch (const std::exception& e)
    {
        what = e.what();
    }
    catch (...)
    {
    }
    // The text goes in as an argument, so percent signs in it are not taken as format directives.
    AsyncLogger::capture(__FILE__, __LINE__, __func__, LogLevels::Fatal, "Unhandled exception: %s", what.c_str());
    std::abort(); // not reached: the fatal path aborts
}
}

void AsyncLogger::initialize(std::unique_ptr<LogWorker> worker)
{
    std::unique_ptr<LogWorker> previous;
    {
        std::unique_lock lock(g_holder.mutex);
        previous = std::move(g_holder.worker);
        g_holder.worker = std::move(worker);
    }
    // Destroyed outside the lock: the destructor joins the worker thread, and a sink that logs
    // while the queue drains needs the shared lock, so holding it exclusively would deadlock. Such
    // messages already go to the new worker.
    previous.reset();
    FatalSignalHandler::install();
    std::set_terminate(onUnhandledException);
}

// A second call finds no worker and does nothing, so an explicit call and the one at exit can both
// happen.
void AsyncLogger::shutdown()
{
    std::unique_ptr<LogWorker> worker;
    {
        std::unique_lock lock(g_holder.mutex);
        worker = std::move(g_holder.worker);
    }
    worker.reset(); // delivers what is queued, then destroys the sinks
}

bool AsyncLogger::isInitialized()
{
    std::shared_lock lock(g_holder.mutex);
    return g_holder.worker != nullptr;
}

bool AsyncLogger::flush()
{
    std::shared_lock lock(g_holder.mutex);
    // With no worker there is nothing to wait for, and the worker thread would only wait for
    // itself, so both answer true at once.
    return g_holder.worker == nullptr || g_holder.worker->isWorkerThread() || g_holder.worker->flush();
}

void AsyncLogger::capture(const char* file, int line, const char* function, const LogLevel& level,
                          const char* format, ...)
{
    va_list args;
    va_start(args, format);
    captureV(file, line, function, level, format, args);
    va_end(args);
}

void AsyncLogger::captureV(const char* file, int line, const char* function, const LogLevel& level,
                           const char* format, va_list args)
{
    LogMessage message = makeMessage(file, line, function, level);
    message.text = formatText(format, args);
    deliver(std::move(message));
}

void AsyncLogger::captureTransient(const char* file, int line, const char* function, const LogLevel& level,
                                   const char* format, ...)
{
    LogMessage message = makeMessage(file, line, function, level);
    // Has to precede deliver, since the worker may read the location after the caller's strings
    // are gone.
    message.keepOwnLocation();
    va_list args;
    va_start(args, format);
    message.text = formatText(format, args);
    va_end(args);
    deliver(std::move(message));
}

void AsyncLogger::deliver(LogMessage message)
{
    const LogLevel level = message.level;
    if (!isFatal(level))
    {
        dispatch(std::move(message), false);
        return;
    }
    if (g_inFatalPath.exchange(true))
    {
        // A second fatal error while the first is being delivered: the first one ends the
        // process; this thread stops here so nothing runs on in a broken state.
        writeToStandardError(message);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    message.text += fatalAppendix(2); // deliver and the capture call
    endAfterFatal(std::move(message));
}

void AsyncLogger::setMaxMessageSize(std::size_t size)
{
    // Zero would make the limit less one wrap around in formatText. With 1, a non-empty text is
    // reduced to the mark alone.
    g_maxMessageSize.store(size > 0 ? size : 1, std::memory_order_relaxed);
}

std::size_t AsyncLogger::getMaxMessageSize() { return g_maxMessageSize.load(std::memory_order_relaxed); }

void AsyncLogger::setFatalTextProvider(FatalTextProvider provider) { g_fatalTextProvider.store(provider); }

void AsyncLogger::handleFatalSignal(int signalNumber)
{
    // A signal that arrives once a fatal report has begun skips the report and goes straight to
    // reraise.
    if (!g_inFatalPath.exchange(true))
    {
        LogMessage message = makeMessage(__FILE__, __LINE__, __func__, LogLevels::FatalSignal);
        message.text = std::string("Received fatal signal: ") + FatalSignalHandler::nameOf(signalNumber) + "(" +
                       std::to_string(signalNumber) + ")" + fatalAppendix(1);
        // Calls dispatch rather than deliver, which would end in abort and so replace the original
        // signal with SIGABRT.
        dispatch(std::move(message), true);
        std::fflush(nullptr);
    }
    FatalSignalHandler::reraise(signalNumber);
}
}
