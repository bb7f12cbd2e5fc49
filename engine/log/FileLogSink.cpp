#include "engine/log/FileLogSink.h"

#include "engine/log/Log.h"
#include "platform/log/LocalTime.h"

#include <cstdio>
#include <string>

namespace ZEPH
{
FileLogSink::FileLogSink(const String& path, bool append)
    : m_stream(path.c_str(), append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc)
{
    if (append)
        m_stream << "\n" << std::flush;

    const std::tm now = Platform::LocalTime::now();
    char date[64];
    std::snprintf(date, sizeof(date), "LOG DATE: %02d-%02d-%04d %02d:%02d:%02d \n", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string dashes(100, '-');
    m_stream << dashes << '\n' << date << dashes << '\n' << std::flush;
}

void FileLogSink::receiveLogMessage(const Platform::LogMessage& message)
{
    const String line = Log::formatLine(message.level, message.text.c_str());
    // A write the disk refused (full, or past a quota) leaves the stream failed, which would
    // drop every later line; each line tries again, so the log goes on once there is room.
    if (m_stream.is_open() && !m_stream.good())
        m_stream.clear();
    m_stream.write(line.data(), static_cast<std::streamsize>(line.size()));
    m_stream.flush();
}
}
