#pragma once

#include "engine/memory/String.h"
#include "platform/log/LogSink.h"

#include <fstream>

namespace ZEPH
{
// The text log file. It begins with a header:
//   100 '-' and "\n"
//   "LOG DATE: MM-DD-YYYY hh:mm:ss \n" (local time of opening)
//   100 '-' and "\n"
// then one text line per message, flushed at once so the file is complete when the process
// dies. Appending writes a line end before the header. A file that cannot be opened loses its
// writes without report; a line the disk refuses is lost, the lines after it are written.
class FileLogSink : public Platform::LogSink
{
public:
    FileLogSink(const String& path, bool append);
    void receiveLogMessage(const Platform::LogMessage& message) override;

private:
    std::ofstream m_stream;
};
}
