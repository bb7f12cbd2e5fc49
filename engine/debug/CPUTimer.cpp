/*
 * Collects section starts and ends in one flat list during a frame and replays them into the timer
 * tree when the next frame starts. Engine sections and physics zones share the list, so nesting
 * follows from the order of the records alone. StartNewFrame is also where a requested switch
 * takes effect, so the active state stays the same from one call to the next.
 */
#include "engine/debug/CPUTimer.h"

#include "engine/debug/TimeStamp.h"
#include "engine/debug/btIProfiler.h"
#include "engine/memory/StlAllocator.h"

#include <vector>

namespace ZEPH
{
namespace
{
// One record of the frame: a section's start, or its end when name is null.
struct CPUTimeRecord
{
    const char* name;
    std::int64_t time;
};

std::vector<CPUTimeRecord, SA<CPUTimeRecord>>& records()
{
    // Held by pointer and never destroyed, so code that runs during static destruction can still
    // reach the list.
    static auto* list = new std::vector<CPUTimeRecord, SA<CPUTimeRecord>>();
    return *list;
}

TimerTree& tree()
{
    static auto* timerTree = new TimerTree();
    return *timerTree;
}

// Lets the physics step report its phases as sections of the CPU tree.
class CpuTreePhysicsProfiler final : public btIProfiler
{
public:
    void enterZone(const char* name) override
    {
        if (CPUTimer::IsActive())
            records().push_back({name, TimeStamp::now()});
    }
    void leaveZone() override
    {
        if (CPUTimer::IsActive())
            records().push_back({nullptr, TimeStamp::now()});
    }
};

CpuTreePhysicsProfiler s_cpuTreePhysicsProfiler;
}

void CPUTimer::SetEnabled(bool on)
{
    s_bRequested = on;
    setPhysicsProfiler(on ? &s_cpuTreePhysicsProfiler : nullptr);
}

std::int64_t CPUTimer::Begin(const char* name)
{
    const std::int64_t now = TimeStamp::now();
    records().push_back({name, now});
    return now;
}

void CPUTimer::recordEnd() { records().push_back({nullptr, TimeStamp::now()}); }

std::int32_t CPUTimer::StartNewFrame(std::int64_t frameStart)
{
    // The old state tells whether the frame that just ended was recorded, the new one whether the
    // next will be. On the call that switches timing on they differ: there is nothing to fold yet,
    // and the list must start empty.
    const bool wasActive = s_bActive;
    s_bActive = s_bRequested;
    TimerTree& timerTree = tree();
    if (!wasActive)
    {
        timerTree.discard();
        records().clear(); // Begin calls of sites that did not test IsActive()
        return 0;
    }

    auto& list = records();
    timerTree.advance();
    timerTree.startWalk();
    for (const CPUTimeRecord& record : list)
    {
        if (record.name != nullptr)
            timerTree.enterSection(record.name, record.time);
        else
            timerTree.leaveSection(record.time);
    }
    // Taken before the list is cleared; it includes the two records that the previous call may
    // have put in below.
    const auto recordCount = static_cast<std::int32_t>(list.size());

    TimerFrame& total = timerTree.getRoot().current();
    // From the first stamp to the last: records at 100, 250 and 400 ns give 300. Time after the
    // last record is not counted.
    total.time = list.empty() ? 0 : static_cast<std::uint64_t>(list.back().time - list.front().time);
    total.count = 1;
    list.clear();

    if (s_bActive)
    {
        // The next frame shows what closing this one cost, and its total starts at frameStart.
        const char* name = "CPUTimer::StartNewFrame";
        list.push_back({internName(name), frameStart});
        list.push_back({nullptr, TimeStamp::now()});
    }
    return recordCount;
}

std::uint64_t CPUTimer::GetLastFrameRecordTotalTime()
{
    const TimerNode& root = tree().getRoot();
    if (!s_bActive || root.getFilled() == 0)
        return 0;
    return root.current().time;
}

const char* CPUTimer::GetRecordName(std::size_t index)
{
    const auto& list = records();
    return index < list.size() ? list[index].name : nullptr;
}

void CPUTimer::ClearRecords()
{
    records().clear();
}

void CPUTimer::PrintTree(std::ostream& stream, int frameCount, TimerTree::NodePrinter printer)
{
    tree().print(stream, frameCount, printer);
}

const TimerTree& CPUTimer::getTree()
{
    return tree();
}
}
