#pragma once

namespace Platform
{
// The diagnostic channel that a debugger shows; here the process's standard error.
class DebuggerOutput
{
public:
    static void write(const char* text);
};
}
