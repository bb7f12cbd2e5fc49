#pragma once

#include <functional>

namespace QUADRON
{
// Main thread, before it changes the blocks or light of loaded chunks, or drops them, or
// changes the block records and table that their builds look blocks up in: lets whatever reads
// them on another thread without a lock (the client's block tessellation) finish first. The
// client installs the wait; without one there is nothing to wait for.
class ChunkEditGate
{
public:
    static void setWait(std::function<void()> wait);
    static void waitForReaders();

private:
    static std::function<void()>& wait();
};
}
