/*
 * Routes a fixed list of fatal signals to AsyncLogger::handleFatalSignal and gives them back to
 * the system when the process is to end. reraise is the last step of the handler: it restores the
 * defaults, unblocks the signal and raises it, so the parent process sees the original signal as
 * the cause of death.
 */
#include "platform/log/FatalSignalHandler.h"

#include "platform/log/AsyncLogger.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace Platform
{
namespace
{
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

void onFatalSignal(int signalNumber) { AsyncLogger::handleFatalSignal(signalNumber); }
}

void FatalSignalHandler::install()
{
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    // Blocks no further signals, so a different fatal signal can still interrupt the handler.
    sigemptyset(&action.sa_mask);
    for (int signalNumber : FatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

void FatalSignalHandler::restoreDefaults()
{
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signalNumber : FatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

void FatalSignalHandler::reraise(int signalNumber)
{
    restoreDefaults();
    sigset_t pending;
    sigemptyset(&pending);
    sigaddset(&pending, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &pending, nullptr); // the handler runs with its signal blocked
    raise(signalNumber);
    // Follows the shell's convention for death by signal: SIGSEGV, 11 on Linux, gives 139.
    _exit(128 + signalNumber); // not reached unless the signal is ignored elsewhere
}

const char* FatalSignalHandler::nameOf(int signalNumber)
{
    switch (signalNumber)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "UNKNOWN";
    }
}
}
