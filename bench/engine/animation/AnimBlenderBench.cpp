// 500 blenders of 30 bones, half of them cross-fading, posed once a frame: through frameMove
// against a plain glm loop computing the same slerps, pivots and matrices (target at most 1.3),
// and through the calc-thread pass against the same loop on one thread (target at most 1.2).
// main prints each pair's time ratio (ours / glm).

#include "tests/engine/animation/AnimationStreamBytes.h"

#include "engine/animation/AnimBlender.h"
#include "engine/animation/AnimState.h"
#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/thread/CalcThread.h"
#include "engine/thread/Event.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace AnimationStreamBytes;

// Poses 500 blenders of 30 bones in four benchmarks that form two pairs, each an engine run beside
// a plain glm run. Figures draws random key frames once and stores them twice, as engine resources
// and as glm values, so both sides blend the same poses. OurBlenders and plainBlenders give
// blender i the same starting clock and the same choice of fading or not. The first pair steps the
// engine's blenders directly, while the second hands them to a calc thread and waits for it. The
// main function prints the ratio of each pair.
constexpr int kBlenders = 500;
constexpr int kBones = 30;
constexpr std::uint32_t kFps = 30;
// Thirty frames at 30 a second last 1,000 ms, so this, the rate and kLengthMs must change
// together.
constexpr std::uint32_t kFrames = 30;
constexpr std::uint32_t kLengthMs = 1000;
constexpr std::int32_t kFrameMs = 16;
// Long enough that the fading half fades for the whole run.
constexpr std::uint32_t kFadeMs = 1000000000u;

// Both lists hold one entry per bone, in bone order: q is the rotation and p the translation.
struct GlmFrame
{
    std::vector<glm::quat> q;
    std::vector<glm::vec3> p;
};

// One skeleton, two animations, and the same key frames as glm values.
struct Figures
{
    std::unique_ptr<ZEPH::Skeleton> skeleton;
    std::unique_ptr<ZEPH::Animation> walk;
    std::unique_ptr<ZEPH::Animation> run;
    std::vector<glm::vec3> pivots;
    std::vector<GlmFrame> walkFrames;
    std::vector<GlmFrame> runFrames;

    Figures()
    {
        // The fixed seed gives every run the same figures from one build. Both forms of a key are
        // filled from the same drawn value, so they agree whatever the numbers are.
        std::mt19937 engine(7);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<BoneSpec> bones(kBones);
        for (int bone = 0; bone < kBones; ++bone)
        {
            bones[std::size_t(bone)].name = "bone" + std::to_string(bone);
            // The bones form a single chain, and bone 0 gets -1 because it has no parent.
            bones[std::size_t(bone)].parent = bone - 1;
            const glm::vec3 pivot(unit(engine), unit(engine) + 1.0f, unit(engine));
            for (int axis = 0; axis < 3; ++axis)
                bones[std::size_t(bone)].position[axis] = pivot[axis];
            pivots.push_back(pivot);
        }
        skeleton = std::make_unique<ZEPH::Skeleton>("bench.skel", ZEPH::Resource::Automatic);
        skeleton->prepareFromStream(memoryStream(skeletonBytes(1, bones, 0)));
        skeleton->load();
        // The pivots must be filled by now, since the key frames are computed from them. Both
        // animations draw from one engine, so swapping these two calls changes their poses.
        walk = animation("walk.anim", engine, walkFrames);
        run = animation("run.anim", engine, runFrames);
    }

    std::unique_ptr<ZEPH::Animation> animation(const char* name, std::mt19937& engine, std::vector<GlmFrame>& frames)
    {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::vector<FrameSpec> specs(kFrames);
        frames.resize(kFrames);
        for (std::uint32_t frame = 0; frame < kFrames; ++frame)
        {
            specs[frame].bones.resize(kBones);
            for (int bone = 0; bone < kBones; ++bone)
            {
                // The first component is w. It is at least 1.5 before normalising, so the length
                // can never come near zero.
                const glm::quat q =
                    glm::normalize(glm::quat(unit(engine) + 2.5f, unit(engine), unit(engine), unit(engine)));
                // Chosen so that q * pivot + p gives the pivot back, which makes the bone turn
                // about its pivot. A half turn about z with the pivot at (0, 1, 0) gives p = (0,
                // 2, 0).
                const glm::vec3 p = pivots[std::size_t(bone)] - q * pivots[std::size_t(bone)];
                BoneKey& key = specs[frame].bones[std::size_t(bone)];
                // The key stores w first, then x, y and z.
                key.orientation[0] = q.w;
                key.orientation[1] = q.x;
                key.orientation[2] = q.y;
                key.orientation[3] = q.z;
                for (int axis = 0; axis < 3; ++axis)
                    key.position[axis] = p[axis];
                frames[frame].q.push_back(q);
                frames[frame].p.push_back(p);
            }
        }
        auto made = std::make_unique<ZEPH::Animation>(name, ZEPH::Resource::Automatic);
        made->prepareFromStream(memoryStream(animationBytes(1, kFps, specs, kBones)));
        made->load();
        return made;
    }
};

Figures& figures()
{
    // Built on the first call and kept until the program ends, so the blenders and plain keys may
    // hold pointers into it.
    static Figures shared;
    return shared;
}

// Our blenders: the even ones fade from walk into run, the odd ones only walk.
struct OurBlenders
{
    // Owns the states, which the blenders receive as plain pointers. Being declared first, it is
    // destroyed after the blenders.
    std::vector<std::unique_ptr<ZEPH::AnimState>> states;
    std::vector<std::unique_ptr<ZEPH::AnimBlender>> blenders;

    // With no calc thread given, the blenders are set up for the direct frameMove benchmark.
    explicit OurBlenders(ZEPH::CalcThread* calc = nullptr)
    {
        Figures& f = figures();
        for (int i = 0; i < kBlenders; ++i)
        {
            auto walking = std::make_unique<ZEPH::AnimState>(f.walk.get());
            walking->setEnable(true);
            walking->setLoop(true);
            // Start times are 7 ms apart and wrap at the length, so blender 143 starts at 1 ms.
            walking->setTimePosition(std::uint32_t(i * 7) % kLengthMs);
            auto blender = std::make_unique<ZEPH::AnimBlender>(f.skeleton.get());
            blender->setCalcThread(calc);
            // The walk is set without a fade and stepped by 0 ms before the run is added, so its
            // clock has not moved when the fade begins.
            blender->setAnimState(walking.get(), 0);
            blender->frameMove(0);
            states.push_back(std::move(walking));
            if (i % 2 == 0)
            {
                auto running = std::make_unique<ZEPH::AnimState>(f.run.get());
                running->setEnable(true);
                running->setLoop(true);
                blender->setAnimState(running.get(), kFadeMs);
                states.push_back(std::move(running));
            }
            blenders.push_back(std::move(blender));
        }
    }
};

// The plain loop's state of one blender: its clocks and the fade.
struct PlainBlender
{
    std::uint32_t walkTime = 0;
    std::uint32_t runTime = 0;
    bool fading = false;
    // Signed, and large enough for kFadeMs, which is under half of what 32 bits hold.
    std::int32_t blendLeft = 0;
    // The result lists are sized once here, so the timed loop does not allocate.
    std::vector<glm::quat> q = std::vector<glm::quat>(kBones);
    std::vector<glm::vec3> p = std::vector<glm::vec3>(kBones);
    std::vector<glm::mat4> matrices = std::vector<glm::mat4>(kBones);
};

std::vector<PlainBlender> plainBlenders()
{
    std::vector<PlainBlender> out(kBlenders);
    for (int i = 0; i < kBlenders; ++i)
    {
        // Must match the start time and the even-numbered fade in OurBlenders, or the two sides
        // pose different moments.
        out[std::size_t(i)].walkTime = std::uint32_t(i * 7) % kLengthMs;
        out[std::size_t(i)].fading = i % 2 == 0;
        out[std::size_t(i)].blendLeft = std::int32_t(kFadeMs);
    }
    return out;
}

// The two neighbouring key frames, which belong to Figures, and how far the time lies between
// them.
struct PlainKeys
{
    const GlmFrame* a;
    const GlmFrame* b;
    float fraction;
};

PlainKeys plainKeys(const std::vector<GlmFrame>& frames, std::uint32_t& time, std::int32_t elapsed)
{
    // The clock runs from 0 to 1,000 inclusive, hence the modulus of 1,001: 990 + 16 becomes 5.
    time = (time + std::uint32_t(elapsed)) % (kLengthMs + 1);
    // At 1,000 ms the product is 30, one past the last frame, so it is limited to 29.
    const int index = std::min(int(std::floor(float(time) * 0.001f * float(kFps))), int(kFrames) - 1);
    const int next = std::min(int(kFrames) - 1, index + 1);
    const float frameLength = float(kLengthMs) / float(kFrames);
    // On the last frame both keys are the same and the fraction is 0. At 50 ms the index is 1 and
    // the fraction (50 - 33.3) / 33.3, or about 0.5.
    const float fraction = index == next ? 0.0f : (float(time) - float(index) * frameLength) / frameLength;
    return {&frames[std::size_t(index)], &frames[std::size_t(next)], fraction};
}

// blend(qA, pA, qB, pB, t, p0) as the main path computes it.
void plainBlend(const glm::quat& qa, const glm::vec3& pa, const glm::quat& qb, const glm::vec3& pb, float t,
                const glm::vec3& pivot, glm::quat& q, glm::vec3& p, bool shortcut)
{
    // With the shortcut on, a weight of practically zero returns the first pose without a slerp.
    // Only the frameMove reference turns it on.
    if (shortcut && std::fabs(t) < 0.00001f)
    {
        q = qa;
        p = pa;
        return;
    }
    q = glm::slerp(qa, qb, t);
    p = (pb + qb * pivot) * t + (pa + qa * pivot) * (1.0f - t) - q * pivot;
}

void plainFrame(std::vector<PlainBlender>& blenders, bool shortcut)
{
    Figures& f = figures();
    for (PlainBlender& blender : blenders)
    {
        const PlainKeys walk = plainKeys(f.walkFrames, blender.walkTime, kFrameMs);
        // Stays empty, with null frames, for a blender that is not fading, so it may be read only
        // under the fading test.
        PlainKeys run{};
        float weight = 0.0f;
        if (blender.fading)
        {
            run = plainKeys(f.runFrames, blender.runTime, kFrameMs);
            blender.blendLeft -= kFrameMs;
            // The weight rises from 0 as the fade runs down. After 625 frames blendLeft is
            // 999,990,000 and the weight about 0.00001.
            weight = 1.0f - float(blender.blendLeft) / float(kFadeMs);
        }
        for (int j = 0; j < kBones; ++j)
        {
            const glm::vec3& pivot = f.pivots[std::size_t(j)];
            glm::quat q;
            glm::vec3 p;
            // Blends the walk's two neighbouring keys. Both hold the pivot still, so the result
            // does as well.
            plainBlend(walk.a->q[j], walk.a->p[j], walk.b->q[j], walk.b->p[j], walk.fraction, pivot, q, p, shortcut);
            if (blender.fading)
            {
                glm::quat q2;
                glm::vec3 p2;
                plainBlend(run.a->q[j], run.a->p[j], run.b->q[j], run.b->p[j], run.fraction, pivot, q2, p2, shortcut);
                plainBlend(q, p, q2, p2, weight, pivot, q, p, shortcut);
            }
            blender.q[std::size_t(j)] = q;
            blender.p[std::size_t(j)] = p;
            glm::mat4 matrix = glm::mat4_cast(q);
            // glm matrices are stored by column, and column 3 is the translation.
            matrix[3] = glm::vec4(p, 1.0f);
            blender.matrices[std::size_t(j)] = matrix;
        }
    }
}

void FrameMove_Ours(benchmark::State& state)
{
    OurBlenders ours;
    for (auto _ : state)
    {
        for (auto& blender : ours.blenders)
            blender->frameMove(kFrameMs);
        // Reading the last bone of the last blender keeps the result in use.
        benchmark::DoNotOptimize(ours.blenders.back()->getBoneMatrix(kBones - 1));
    }
}

void FrameMove_Glm(benchmark::State& state)
{
    std::vector<PlainBlender> plain = plainBlenders();
    for (auto _ : state)
    {
        plainFrame(plain, true);
        benchmark::DoNotOptimize(plain.back().matrices.data());
    }
}

void CalcThreadPass_Ours(benchmark::State& state)
{
    ZEPH::Event frameEvent(true);
    ZEPH::CalcThread calc(&frameEvent);
    calc.Startup();
    {
        // The blenders hold a pointer to the calc thread, so this block ends them before Shutdown.
        OurBlenders ours(&calc);
        // Waits once before timing, so the loop starts with the event reset and its first wait
        // belongs to its own pass.
        frameEvent.waitAndReset();
        for (auto _ : state)
        {
            for (auto& blender : ours.blenders)
                blender->frameMoveAsync(kFrameMs);
            // The order matters: all the moves are requested, the thread is signalled, and the
            // matrix is read only after the frame event has arrived and RespondEvents has run.
            calc.GetStepEvent()->set();
            frameEvent.waitAndReset();
            calc.RespondEvents();
            benchmark::DoNotOptimize(ours.blenders.back()->getBoneMatrix(kBones - 1));
        }
    }
    calc.Shutdown();
}

void CalcThreadPass_Glm(benchmark::State& state)
{
    std::vector<PlainBlender> plain = plainBlenders();
    for (auto _ : state)
    {
        // The shortcut is off here, so every blend goes through the slerp, even at weight 0.
        plainFrame(plain, false);
        benchmark::DoNotOptimize(plain.back().matrices.data());
    }
}

// The reporter is given Ours and Glm as the two kinds, so the part before the underscore must be
// the same within a pair.
BENCHMARK(FrameMove_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameMove_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcThreadPass_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcThreadPass_Glm)->Unit(benchmark::kMillisecond);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("ours / glm time (FrameMove at most 1.3, CalcThreadPass at most 1.2)", "Ours", "Glm",
                                  Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
