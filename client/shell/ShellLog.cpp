/*
 * Keeps one process-wide output stream for the shell's log: opening points it at a file, and each
 * line written gets the local time in front.
 */
#include "client/shell/ShellLog.h"

#include "engine/util/PathUtil.h"

#include <cstdio>

namespace Pelorin
{
std::ofstream g_logStream;

bool openShellLog(const std::string& fileName, bool append)
{
    if (g_logStream.is_open())
        g_logStream.close();
    // Drops the error flags of an earlier file or failed open, so the next one starts from a good
    // stream.
    g_logStream.clear();
    const ZEPH::String folder = ZEPH::PathUtil::GetFileDirPath(ZEPH::String(fileName.data(), fileName.size()));
    if (!folder.empty() && !ZEPH::PathUtil::IsDirExist(folder))
        ZEPH::PathUtil::CreateDir(folder);
    // Binary mode keeps '\n' a single byte on every platform.
    g_logStream.open(fileName, std::ios::out | std::ios::binary | (append ? std::ios::app : std::ios::trunc));
    if (g_logStream.is_open())
        return true;
    // Lasts for the process, so a later failure is silent even for another file name.
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        std::fprintf(stderr, "cannot open the shell log %s\n", fileName.c_str());
    }
    return false;
}

std::string logTimestamp(const Platform::LocalTime& time)
{
    char text[64];
    std::snprintf(text, sizeof(text), "[%02d-%02d-%04d %02d:%02d:%02d] ", time.month, time.day, time.year, time.hour,
                  time.minute, time.second);
    return text;
}

std::string logTimestamp()
{
    return logTimestamp(Platform::WallClock::nowLocal());
}

void writeShellLogLine(const std::string& text)
{
    g_logStream << logTimestamp() << text << '\n';
}
}
