/*
 * Formats a message's level and text through Log::formatLine and writes the line to the debugger
 * output.
 */
#include "engine/log/VSConsoleLogSink.h"

#include "engine/log/Log.h"
#include "platform/log/DebuggerOutput.h"

namespace ZEPH
{
void VSConsoleLogSink::receiveLogMessage(const Platform::LogMessage& message)
{
    const String line = Log::formatLine(message.level, message.text.c_str());
    Platform::DebuggerOutput::write(line.c_str());
}
}
