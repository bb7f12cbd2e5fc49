#pragma once

namespace Platform
{
// Catches SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS for the logging kit.
class FatalSignalHandler
{
public:
    static void install();
    // Back to the system's default actions, so that a final abort or re-raise ends the process.
    static void restoreDefaults();
    // From inside a handler: ends the process with the signal's default action.
    [[noreturn]] static void reraise(int signalNumber);
    static const char* nameOf(int signalNumber);
};
}
