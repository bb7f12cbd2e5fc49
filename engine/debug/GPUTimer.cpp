#include "engine/debug/GPUTimer.h"

#include "engine/debug/CPUTimer.h"
#include "engine/log/Log.h"
#include "engine/memory/StlAllocator.h"
#include "platform/thread/Thread.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ZEPH
{
namespace
{
// One record of the frame: a section's start, or its end when name is null, with the query
// that measures from this record to the next (null: not measured).
struct GPUTimeRecord
{
    const char* name;
    GPUTimeObject* query;
};

struct GPUTimerState
{
    GPUTimeQuerySource* source = nullptr;
    int requestedDepthLimit = 100;
    int depthLimit = 100;
    std::int32_t depth = 0;
    GPUTimeObject* currentQuery = nullptr;
    std::vector<GPUTimeRecord, SA<GPUTimeRecord>> records;
    std::vector<std::unique_ptr<GPUTimeObject>, SA<std::unique_ptr<GPUTimeObject>>> pool;
    std::size_t poolPosition = 0;
    TimerTree tree;

    void endCurrentQuery()
    {
        if (currentQuery != nullptr)
            currentQuery->end();
    }

    // Ends the running query and starts the next pooled one (made on demand).
    GPUTimeObject* restartQuery()
    {
        endCurrentQuery();
        if (poolPosition == pool.size())
        {
            GPUTimeObject* made = source != nullptr ? source->createGPUTimeObject() : nullptr;
            if (made == nullptr)
            {
                currentQuery = nullptr;
                return nullptr;
            }
            pool.emplace_back(made);
        }
        currentQuery = pool[poolPosition++].get();
        currentQuery->begin();
        return currentQuery;
    }

    void foldRecords()
    {
        // Results arrive in order: once the second-to-last is there, all earlier ones are.
        GPUTimeObject* awaited = records[records.size() - 2].query;
        while (awaited != nullptr && !awaited->isResultAvailable())
            Platform::Thread::yield();
        // The last interval ran to the end of the frame and is not part of any section.
        records.back().query = nullptr;

        std::int64_t clock = 0;
        tree.startWalk();
        for (const GPUTimeRecord& record : records)
        {
            if (record.name != nullptr)
                tree.enterSection(record.name, clock);
            else
                tree.leaveSection(clock);
            if (record.query != nullptr)
                clock += static_cast<std::int64_t>(record.query->getResult());
        }
        TimerFrame& total = tree.getRoot().current();
        total.time = static_cast<std::uint64_t>(clock);
        total.count = 1;
    }
};

GPUTimerState& state()
{
    static auto* timerState = new GPUTimerState();
    return *timerState;
}
}

void GPUTimer::SetQuerySource(GPUTimeQuerySource* source)
{
    state().source = source;
}

void GPUTimer::SetEnabled(bool on)
{
    s_bRequested = on;
}

void GPUTimer::SetNestingDepthLimit(int limit)
{
    state().requestedDepthLimit = std::max(limit, 0);
}

void GPUTimer::Begin(const char* name)
{
    GPUTimerState& timer = state();
    if (++timer.depth > timer.depthLimit)
        return;
    timer.records.push_back({name, timer.restartQuery()});
}

void GPUTimer::End()
{
    if (!s_bActive)
        return;
    GPUTimerState& timer = state();
    if (--timer.depth >= timer.depthLimit)
        return;
    timer.records.push_back({nullptr, timer.restartQuery()});
}

std::int32_t GPUTimer::StartNewFrame()
{
    if (CPUTimer::IsActive())
        CPUTimer::Begin("GPUTimer::StartNewFrame");

    GPUTimerState& timer = state();
    timer.endCurrentQuery();
    timer.currentQuery = nullptr;

    const bool wasActive = s_bActive;
    s_bActive = s_bRequested;
    timer.depthLimit = timer.requestedDepthLimit;

    std::int32_t recordCount = 0;
    if (wasActive)
    {
        timer.tree.advance();
        if (timer.source != nullptr && timer.source->isGPUDisjoint())
        {
            // GPU timing stays on; only this frame is lost.
            ZEPH_LOG_WARNING("Disjoint occurred, GPU profiling is disabled");
            timer.tree.getRoot().invalidateCurrentTree();
        }
        else if (timer.records.size() >= 2)
        {
            timer.foldRecords();
            recordCount = static_cast<std::int32_t>(timer.records.size());
        }
    }
    else
    {
        timer.tree.discard();
    }
    // Whatever was not folded belongs to this frame only.
    timer.records.clear();
    timer.poolPosition = 0;

    CPUTimer::End();
    return recordCount;
}

std::uint64_t GPUTimer::GetLastFrameRecordTotalTime()
{
    const TimerNode& root = state().tree.getRoot();
    if (!s_bActive || root.getFilled() == 0)
        return 0;
    return root.current().time;
}

void GPUTimer::ClearRecords()
{
    GPUTimerState& timer = state();
    // A query still running would be destroyed under the running section otherwise.
    timer.endCurrentQuery();
    timer.currentQuery = nullptr;
    timer.records.clear();
    timer.poolPosition = 0;
    timer.pool.clear();
}

void GPUTimer::PrintTree(std::ostream& stream, int frameCount, TimerTree::NodePrinter printer)
{
    state().tree.print(stream, frameCount, printer);
}

const TimerTree& GPUTimer::getTree()
{
    return state().tree;
}
}
