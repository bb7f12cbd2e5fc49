#pragma once

#include "logic/asynccall/UAsyncCall.h"

namespace GameClient
{
// The application's queue of main-thread calls, which the application object owns and drains
// once a frame: workers hand the main thread their answers here. Without an installed queue a
// call is dropped (there is no main loop to run it).
class MainThreadCalls
{
public:
    // Not owned; null uninstalls. Main thread, while no worker posts.
    static void install(QUADRON::UAsyncCall* queue);
    // Any thread. False when no queue is installed.
    static bool runOnMainThread(QUADRON::UAsyncCall::Callable call);
};
}
