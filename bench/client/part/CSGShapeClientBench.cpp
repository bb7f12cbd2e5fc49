// A frame of 10,000 parts smoothing between two transforms: getInterpolatedTransform of each
// (the shorter-arc slerp of the two rotations, the target's scale, the clamped lerp of the
// translations) against the same slerp and lerp written with glm over the same ends kept in
// plain arrays. Target: at most 1.2 times the reference.
#include "bench/support/RatioReporter.h"
#include "client/part/CSGShapeClient.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr std::size_t Parts = 10000;
constexpr std::int32_t StartTick = 11;
constexpr std::int32_t Duration = 2;

struct Clock
{
    std::int32_t tick = 10;
    float partial = 0.0f;
};
Clock g_clock;

ZEPH::Transform endOf(std::size_t i, bool target)
{
    const float k = float(i % 97);
    const ZEPH::Vector3 rotation = target ? ZEPH::Vector3(k, 10.0f + k, 5.0f) : ZEPH::Vector3(0.0f, 350.0f - k, k);
    const ZEPH::Vector3 position(float(i), target ? 4.0f : 0.0f, k);
    const float scale = 1.0f + 0.01f * k;
    return ZEPH::Transform::build(position, rotation, ZEPH::Vector3(scale, scale * 2.0f, scale));
}

// The frame's partial tick, moving through the first half of the smoothing.
float framePartial(std::int64_t frame) { return float(frame % 64) / 64.0f; }

void interpolateOurs(benchmark::State& state)
{
    QUADRON::CSGShapeClient::setClock({[] { return g_clock.tick; }, [] { return g_clock.partial; }});
    std::vector<std::unique_ptr<QUADRON::CSGShapeClient>> parts(Parts);
    g_clock = {StartTick - 1, 0.0f};
    for (std::size_t i = 0; i < Parts; ++i)
    {
        parts[i] = std::make_unique<QUADRON::CSGShapeClient>();
        parts[i]->startSmoothing(endOf(i, false), Duration, 0.0f);
    }
    g_clock = {StartTick, 0.0f};
    for (std::size_t i = 0; i < Parts; ++i)
        parts[i]->startSmoothing(endOf(i, true), Duration, 0.0f);
    std::vector<ZEPH::Transform> out(Parts);
    const ZEPH::Transform current;
    std::int64_t frame = 0;
    for (auto _ : state)
    {
        g_clock.partial = framePartial(frame++);
        for (std::size_t i = 0; i < Parts; ++i)
            parts[i]->getInterpolatedTransform(out[i], current, true);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    QUADRON::CSGShapeClient::setClock({});
}

// The ends as a user of glm keeps them: the rotations as quaternions and the target's scale,
// taken once, and both translations.
struct GlmEnds
{
    glm::quat prevRotation;
    glm::quat targetRotation;
    glm::vec3 targetScale;
    glm::vec3 prevPosition;
    glm::vec3 targetPosition;
    // Each part's own start and duration, as each smoothing has them.
    float start;
    float duration;
};

glm::vec3 toGlm(const ZEPH::Vector3& v) { return {v.x, v.y, v.z}; }

glm::quat rotationOf(const ZEPH::Transform& transform)
{
    glm::mat3 basis;
    for (int j = 0; j < 3; ++j)
        basis[j] = glm::normalize(toGlm(transform.basis.getColumn(j)));
    return glm::quat_cast(basis);
}

void interpolateGlm(benchmark::State& state)
{
    std::vector<GlmEnds> ends(Parts);
    for (std::size_t i = 0; i < Parts; ++i)
    {
        const ZEPH::Transform prev = endOf(i, false);
        const ZEPH::Transform target = endOf(i, true);
        ends[i] = {rotationOf(prev), rotationOf(target), toGlm(target.getScale()), toGlm(prev.origin),
                   toGlm(target.origin), float(StartTick), float(Duration)};
    }
    std::vector<glm::mat3> basis(Parts);
    std::vector<glm::vec3> origin(Parts);
    std::int64_t frame = 0;
    for (auto _ : state)
    {
        const float partial = framePartial(frame++);
        for (std::size_t i = 0; i < Parts; ++i)
        {
            const GlmEnds& e = ends[i];
            const float progress = (float(StartTick) - e.start + partial) / e.duration;
            const float t = std::clamp(progress, 0.0f, 1.0f);
            glm::mat3 m = glm::mat3_cast(glm::slerp(e.prevRotation, e.targetRotation, progress));
            m[0] *= e.targetScale.x;
            m[1] *= e.targetScale.y;
            m[2] *= e.targetScale.z;
            basis[i] = m;
            origin[i] = glm::mix(e.prevPosition, e.targetPosition, t);
        }
        benchmark::DoNotOptimize(basis.data());
        benchmark::DoNotOptimize(origin.data());
        benchmark::ClobberMemory();
    }
}
}

BENCHMARK(interpolateGlm)->Name("SmoothingFrame/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(interpolateOurs)->Name("SmoothingFrame/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Time of getInterpolatedTransform for 10,000 smoothing parts / the same slerp and "
                                  "lerp with glm (at most 1.2)",
                                  "ours", "reference");
    reporter.compareCpuTime();
    return Bench::runBenchmarks(argc, argv, reporter);
}
