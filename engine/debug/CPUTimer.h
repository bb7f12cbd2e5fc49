#pragma once

#include "engine/debug/TimerTree.h"

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace ZEPH
{
// Named CPU sections per frame, folded into a tree that keeps the last 5000 frames. Call sites
// open a section with Begin only while IsActive() and close it with an unconditional End.
// Switching takes effect at the next frame boundary, so a frame is measured whole or not at
// all. Main-loop thread only.
class CPUTimer
{
public:
    // Also points the physics profiler at the timer while it is requested, away when not.
    static void SetEnabled(bool on);
    static bool IsEnabled() { return s_bRequested; }
    static bool IsActive() { return s_bActive; }

    // Records the start of a section and answers the stamp taken; does not test IsActive().
    static std::int64_t Begin(const char* name);
    // Inline: every script call and timed scope ends one, mostly while the timer is off.
    static void End()
    {
        if (s_bActive)
            recordEnd();
    }

    // Closes the frame that ran since the last call; frameStart is the stamp at which the frame
    // statistics closed it. Answers how many records the frame had (0 when it was not measured).
    static std::int32_t StartNewFrame(std::int64_t frameStart);

    // The root's total of the newest frame in ns; 0 while inactive or before any frame.
    static std::uint64_t GetLastFrameRecordTotalTime();
    static void ClearRecords();
    static void PrintTree(std::ostream& stream, int frameCount, TimerTree::NodePrinter printer);

    static const TimerTree& getTree();

    // The process-wide copy of the name's text (up to its first zero byte): equal texts give one
    // pointer, valid until the process ends, so a record may keep it past the caller's buffer.
    // The table holds a bound of names (SectionNameTable), past which new names share one. No
    // lock: main-loop thread only.
    static const char* internName(const char*& name);
    // The name of the open frame's record at index: null for an end record or past the end.
    static const char* GetRecordName(std::size_t index);

private:
    static void recordEnd();

    static inline bool s_bRequested = false;
    static inline bool s_bActive = false;
};
}
