#pragma once

#include <string>

namespace QUADRON
{
// The profiler's own debug log, "lprofiler.log" in the profiler's folder: opened for appending for
// every message and closed after it, each message echoed to the standard output. Nothing at all
// is written unless verbose is on, errors included.
class ProfilerLog
{
public:
    enum class Level
    {
        Debug,
        Error
    };
    static constexpr const char* FileName = "lprofiler.log";

    static void setVerbose(bool verbose);
    static bool isVerbose();
    static void setFolder(const std::string& folder);

    static void write(Level level, const char* file, int line, const char* function, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
};
}

#define PROFILER_LOG_DEBUG(format, ...)                                                                     \
    ::QUADRON::ProfilerLog::write(::QUADRON::ProfilerLog::Level::Debug, __FILE__, __LINE__, __func__,      \
                                  format __VA_OPT__(, ) __VA_ARGS__)
#define PROFILER_LOG_ERROR(format, ...)                                                                     \
    ::QUADRON::ProfilerLog::write(::QUADRON::ProfilerLog::Level::Error, __FILE__, __LINE__, __func__,      \
                                  format __VA_OPT__(, ) __VA_ARGS__)
