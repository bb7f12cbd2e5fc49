// 10,000 skill animation systems, each playing a 1,000 ms animation at speed 1.5 (endless, or a
// count of loops no run reaches for every other one), through Update at 16 ms a frame, against a
// plain array of the same records doing the same arithmetic (finished test, step, wrap, loop
// count) and the same state writes. Target: at most 1.2x.
#include "bench/support/SideBySideTiming.h"
#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/actor/SkillAnimSystem.h"
#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimManager.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/util/Singleton.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Steps 10,000 animation systems and 10,000 plain records through the same sixty frames per timed
// run. Both sides begin with equal times, loop counts and speeds, and both keep their clocks from
// one run to the next. The systems are given the animation by name, so it is loaded through the
// manager before they are set up.
constexpr int kRecords = 10000;
// One run covers 60 x 16 x 1.5 = 1,440 ms of animation, so every record passes the end of its
// 1,000 ms at least once.
constexpr int kFrames = 60;
constexpr std::int32_t kFrameMs = 16;
constexpr float kSpeed = 1.5f;

// One bone, 30 frames at 30 a second.
ZEPH::Animation* loadedAnimation(const char* name)
{
    using namespace AnimationStreamBytes;
    ZEPH::ResourceManager* animations = ZEPH::AnimManager::Instance();
    auto* animation = static_cast<ZEPH::Animation*>(animations->create(name, ZEPH::Resource::Automatic));
    const std::vector<FrameSpec> frames(30, FrameSpec{{BoneKey{}}});
    animation->prepareFromStream(memoryStream(animationBytes(1, 30, frames, 1)));
    animation->load();
    return animation;
}

void SkillAnimUpdatesVersusPlainRecords(benchmark::State& state)
{
    // The manager has to exist before the animation is created through it. The inner block ends
    // the systems, states, blender and skeleton before the manager is destroyed.
    ZEPH::Singleton<ZEPH::AnimManager>::create();
    {
        ZEPH::Animation* animation = loadedAnimation("run.anim");
        ZEPH::Skeleton skeleton("rig.skel", ZEPH::Resource::Manual);
        ZEPH::AnimBlender blender(nullptr);
        std::unique_ptr<ZEPH::SkillAnimSystem[]> systems(new ZEPH::SkillAnimSystem[kRecords]);

        struct Record
        {
            bool finished;
            std::uint32_t time;
            std::uint32_t length;
            std::int32_t loopsLeft;
            float speed;
            ZEPH::AnimState* state;
        };
        std::vector<std::unique_ptr<ZEPH::AnimState>> states;
        std::vector<Record> records;
        for (int i = 0; i < kRecords; ++i)
        {
            // -1 means endless. The odd records carry a real count, so they also pay for counting
            // down.
            const std::int32_t loops = i % 2 == 0 ? -1 : 1000000;
            systems[i].Init(&skeleton, &blender);
            // The staggered start times spread the wraps over the frames instead of having all the
            // records wrap together.
            systems[i].AddAnimation("run.anim", loops, 0, kSpeed, "run", nullptr, nullptr, i % 1000);
            // Each state sits in its own allocation, so the pointer kept in the record stays good
            // while the vector grows.
            states.push_back(std::make_unique<ZEPH::AnimState>(animation));
            records.push_back({false, std::uint32_t(i % 1000), animation->getLength(), loops, kSpeed,
                               states.back().get()});
        }

        Bench::timeSideBySide(
            state, 1,
            [&](int) {
                for (int frame = 0; frame < kFrames; ++frame)
                    for (int i = 0; i < kRecords; ++i)
                        systems[i].Update(kFrameMs);
                benchmark::DoNotOptimize(systems[0].GetPlayRecord().time);
            },
            [&](int) {
                for (int frame = 0; frame < kFrames; ++frame)
                    for (Record& record : records)
                    {
                        if (record.finished)
                            continue;
                        record.time += static_cast<std::uint32_t>(static_cast<float>(kFrameMs) * record.speed);
                        // A time equal to the length is left alone. With a step of 24 ms, 990
                        // becomes 1,014 and wraps to 14.
                        if (record.time > record.length)
                        {
                            // The test for -1 comes first, so an endless record is never
                            // decremented. A count of 1 drops to 0 and finishes, with the time
                            // held at length - 1, here 999.
                            if (record.loopsLeft != -1 && --record.loopsLeft <= 0)
                            {
                                record.finished = true;
                                record.time = record.length - 1;
                            }
                            else
                                record.time %= record.length;
                        }
                        record.state->setTimePosition(record.time);
                    }
                benchmark::DoNotOptimize(records[0].time);
            },
            [] {});
    }
    ZEPH::Singleton<ZEPH::AnimManager>::destroy();
}
}

BENCHMARK(SkillAnimUpdatesVersusPlainRecords)->Unit(benchmark::kMillisecond);
