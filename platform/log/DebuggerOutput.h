#pragma once

namespace Platform
{
// The diagnostic channel that a debugger shows; here the process's standard error.
class DebuggerOutput
{
public:
    static void write(const char* text);
    // True where that channel is the console's own stream, so that a line sent to both would
    // show twice in the terminal.
    static bool isStandardError() { return true; }
};
}
