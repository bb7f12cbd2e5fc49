#pragma once

#include "platform/time/WallClock.h"

#include <fstream>
#include <string>

namespace Pelorin
{
// The shell's own log file, "korvex_pc.log" in the start record's configuration folder, beside
// the engine log. Tokens never reach it: callers mask them (maskTokens).
extern std::ofstream g_logStream;

// Opens the log, creating its folder when missing; a log that still cannot be opened is
// reported once on standard error and its lines are lost. An open log is closed first.
bool openShellLog(const std::string& fileName, bool append);

// "[%02d-%02d-%04d %02d:%02d:%02d] ": month, day, year, hour, minute, second of the local time.
std::string logTimestamp();
std::string logTimestamp(const Platform::LocalTime& time);

// The time stamp, the text and a line end.
void writeShellLogLine(const std::string& text);
}
