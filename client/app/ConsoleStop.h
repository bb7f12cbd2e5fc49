#pragma once

namespace GameClient
{
// Ctrl+C in the terminal that shows the client's output: the handler only raises a flag, which
// the shell's loop turns into the stop line of the log and the end of the program. Nothing else
// runs in the signal handler.
class ConsoleStop
{
public:
    // Installs the SIGINT handler; again is harmless.
    static void install();
    // Async-signal-safe read of the flag.
    static bool isStopRequested();
    static void clearStopRequest();
};
}
