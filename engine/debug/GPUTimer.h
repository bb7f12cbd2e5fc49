#pragma once

#include "engine/debug/GPUTimeQuerySource.h"
#include "engine/debug/TimerTree.h"

#include <cstdint>
#include <ostream>

namespace ZEPH
{
// Named GPU sections per frame, measured with the renderer's time queries and folded into a
// tree that keeps the last 5000 frames. Exactly one query runs between two section boundaries,
// so a section's time is the sum of the intervals from its Begin to its End. Call sites test
// IsActive() before Begin, as for the CPU timer. Main-loop thread only (it owns the graphics
// context on which the queries run).
class GPUTimer
{
public:
    // The renderer that makes the queries; null (no renderer) leaves every interval unmeasured.
    static void SetQuerySource(GPUTimeQuerySource* source);

    static void SetEnabled(bool on);
    static bool IsEnabled() { return s_bRequested; }
    static bool IsActive() { return s_bActive; }
    // Sections nested deeper than the limit are not measured; latched at the next frame.
    static void SetNestingDepthLimit(int limit);

    static void Begin(const char* name);
    static void End();
    // Closes the frame; answers how many records it folded (0 when nothing was folded).
    static std::int32_t StartNewFrame();

    static std::uint64_t GetLastFrameRecordTotalTime();
    // Empties the records and destroys every pooled query.
    static void ClearRecords();
    static void PrintTree(std::ostream& stream, int frameCount, TimerTree::NodePrinter printer);

    static const TimerTree& getTree();

private:
    static inline bool s_bRequested = false;
    static inline bool s_bActive = false;
};
}
