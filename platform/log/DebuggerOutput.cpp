/*
 * Writes the text to standard error unchanged, adding no line end.
 */
#include "platform/log/DebuggerOutput.h"

#include <cstdio>

namespace Platform
{
void DebuggerOutput::write(const char* text) { std::fputs(text, stderr); }
}
