// 1,000 skill systems, each playing a skill of 20 timed events, through Update at 16 ms a frame
// until every event fired, against a plain vector of countdown timers calling std::functions
// with the same times. Target: at most 3x.
#include "bench/support/SideBySideTiming.h"

#include "engine/actor/SkillSystem.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Plays a skill of twenty timed events on 1,000 systems, and beside it runs 1,000 lists of twenty
// countdown timers with the same times. Each timed run starts everything afresh and then steps far
// enough for the last event to fall due, so both sides include the cost of starting.
constexpr int kSystems = 1000;
constexpr int kEvents = 20;
// 1900 / 16 rounds down to 118, and two more frames make 120, or 1,920 ms, which is past the last
// event.
constexpr int kFrameMs = 16;
// The last event is due at 1.9 s.
constexpr int kFrames = 1900 / kFrameMs + 2;

float beginOf(int event)
{
    return 0.1f * static_cast<float>(event);
}

void SkillUpdatesVersusCountdownTimers(benchmark::State& state)
{
    ZEPH::ActorTemplateData data;
    auto skill = std::make_shared<ZEPH::ActorTemplateData::Skill>();
    for (int i = 0; i < kEvents; ++i)
    {
        skill->ChangeDarks.emplace_back();
        skill->ChangeDarks.back().beginTime = beginOf(i);
    }
    // data is declared before the systems, which receive its address, so it outlives them.
    data.Skills["s"] = skill;
    std::vector<std::unique_ptr<ZEPH::SkillSystem>> systems;
    for (int i = 0; i < kSystems; ++i)
    {
        systems.push_back(std::make_unique<ZEPH::SkillSystem>());
        systems.back()->Init(&data, nullptr);
    }
    ZEPH::SkillPlayInfo info;
    info.SkillName = "s";

    struct Timer
    {
        std::int32_t left;
        std::function<void()> call;
    };
    std::int64_t fired = 0;
    std::vector<std::vector<Timer>> timers(kSystems);

    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            for (auto& system : systems)
                system->PlaySkill(info);
            for (int frame = 0; frame < kFrames; ++frame)
                for (auto& system : systems)
                    system->Update(kFrameMs);
            benchmark::DoNotOptimize(systems.front()->GetPendingCount());
        },
        [&](int) {
            for (auto& list : timers)
            {
                list.clear();
                // Times are whole milliseconds here, so event 3 starts with 300 left.
                for (int i = 0; i < kEvents; ++i)
                    list.push_back({static_cast<std::int32_t>(beginOf(i) * 1000.0f), [&fired] { ++fired; }});
            }
            for (int frame = 0; frame < kFrames; ++frame)
                for (auto& list : timers)
                    for (std::size_t i = 0; i < list.size();)
                    {
                        list[i].left -= kFrameMs;
                        // A timer is due at zero or below: one of 100 ms has 4 left after six
                        // frames and fires in the seventh.
                        if (list[i].left > 0)
                        {
                            ++i;
                            continue;
                        }
                        list[i].call();
                        // The last timer takes the freed place and i stays put, so that timer is
                        // still stepped in this frame. The order of the list is not kept.
                        list[i] = std::move(list.back());
                        list.pop_back();
                    }
            benchmark::DoNotOptimize(fired);
        },
        [] {});
}
}

BENCHMARK(SkillUpdatesVersusCountdownTimers)->Unit(benchmark::kMillisecond);
