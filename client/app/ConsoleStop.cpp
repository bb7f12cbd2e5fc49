/*
 * Turns SIGINT into a flag that ordinary code polls; it stays raised until clearStopRequest lowers
 * it.
 */
#include "client/app/ConsoleStop.h"

#include <atomic>
#include <csignal>

namespace GameClient
{
namespace
{
std::atomic<bool> s_consoleStopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

extern "C" void onConsoleInterrupt(int) { s_consoleStopRequested.store(true); }
}

void ConsoleStop::install()
{
    struct sigaction action = {};
    action.sa_handler = &onConsoleInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets system calls that support restarting continue after the signal instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool ConsoleStop::isStopRequested() { return s_consoleStopRequested.load(); }

void ConsoleStop::clearStopRequest() { s_consoleStopRequested.store(false); }
}
