#include "engine/log/ConsoleLogSink.h"

#include "engine/log/Log.h"

#include <cstdio>

namespace ZEPH
{
void ConsoleLogSink::receiveLogMessage(const Platform::LogMessage& message)
{
    const String line = Log::formatLine(message.level, message.text.c_str());
    // Diagnostics go to standard error, which keeps standard output to the program's answers.
    std::fwrite(line.data(), 1, line.size(), stderr);
}
}
