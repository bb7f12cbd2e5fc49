/*
 * Formats a message and, while the verbose flag is on, appends it to a log file and echoes it to
 * standard output. The flag is atomic and read without a lock. The folder is a shared string
 * reached only under its mutex, so one thread can log while another changes it.
 */
#include "logic/scriptlib/profiler/ProfilerLog.h"

#include "platform/time/WallClock.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace QUADRON
{
namespace
{
std::atomic<bool> g_bVerbose{false};

std::mutex& folderLock()
{
    static std::mutex lock;
    return lock;
}

std::string& folder()
{
    static std::string path = ".";
    return path;
}
}

void ProfilerLog::setVerbose(bool verbose)
{
    g_bVerbose = verbose;
}

bool ProfilerLog::isVerbose()
{
    return g_bVerbose;
}

void ProfilerLog::setFolder(const std::string& path)
{
    std::lock_guard<std::mutex> guard(folderLock());
    // An empty path left as it is would give "/lprofiler.log", a file in the root directory.
    folder() = path.empty() ? "." : path;
}

void ProfilerLog::write(Level level, const char* file, int line, const char* function, const char* format, ...)
{
    if (!g_bVerbose)
        return;
    char message[1024];
    va_list args;
    va_start(args, format);
    // A message longer than 1023 characters is cut to fit.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);

    const Platform::LocalTime now = Platform::WallClock::nowLocal();
    std::string path;
    {
        // The path is built under the lock and the file is opened after its release, so slow disk
        // work never holds up setFolder.
        std::lock_guard<std::mutex> guard(folderLock());
        path = folder() + "/" + FileName;
    }
    if (std::FILE* log = std::fopen(path.c_str(), "a"))
    {
        // Fields carry no leading zeros: 7 ms after 09:05:03 is written as 9:5:3.7.
        std::fprintf(log, "[%d-%d-%d %d:%d:%d.%llu] %s:%d %s:\n%s%s\n\n", now.year, now.month, now.day, now.hour,
                     now.minute, now.second, static_cast<unsigned long long>(now.millisecond), file, line,
                     function, level == Level::Debug ? "[DEBUG] " : "[ERROR] ", message);
        std::fclose(log);
    }
    std::printf("%s\n\n", message);
    std::fflush(stdout);
}
}
