// Matrix products, quaternion rotation, shortest-arc rotations, slerp and frustum culling of
// ours against glm, in one run;
// main prints each pair's time ratio (ours / glm, below 1 means ours is faster).

#include "engine/math/Box.h"
#include "engine/math/Frustum.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// Entries in each array of Data, and the item count behind the reported rates.
constexpr int COUNT = 1024;

// Inputs in parallel arrays: index i holds the same value in our type and in glm's. Each glm entry
// is copied from our finished value instead of being drawn again, so both sides compute on equal
// numbers.
struct Data
{
    std::vector<ZEPH::Matrix4> matrices;
    std::vector<glm::mat4> glmMatrices;
    std::vector<ZEPH::Quaternion> quaternions;
    std::vector<glm::quat> glmQuaternions;
    std::vector<ZEPH::Vector3> vectors;
    std::vector<glm::vec3> glmVectors;
    std::vector<ZEPH::Box> boxes;
    std::vector<glm::vec3> glmBoxMin;
    std::vector<glm::vec3> glmBoxMax;
    ZEPH::Frustum frustum;
    glm::vec4 glmPlanes[6];

    Data()
    {
        // A fixed seed repeats the same inputs on every run. All the arrays draw from this one
        // engine, so adding or moving a draw changes every value after it.
        std::mt19937 engine(42);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < COUNT; ++i)
        {
            ZEPH::Matrix4 m;
            for (float& e : m.m)
                e = unit(engine);
            matrices.push_back(m);
            // Same elements: ours is row-major with row vectors, glm column-major with column
            // vectors, so the memory layouts coincide and a·b in ours is b·a in glm.
            glm::mat4 g;
            // glm indexes by column first, so element 7 goes to column 1, row 3, which is the
            // eighth float in memory on both sides.
            for (int k = 0; k < 16; ++k)
                g[k / 4][k % 4] = m.m[k];
            glmMatrices.push_back(g);

            ZEPH::Quaternion q(unit(engine), unit(engine), unit(engine), unit(engine));
            // Rotation by a quaternion assumes unit length, so the random one is normalised before
            // either side gets it.
            q.normalise();
            quaternions.push_back(q);
            // glm's constructor takes w first.
            glmQuaternions.emplace_back(q.w, q.x, q.y, q.z);
            const ZEPH::Vector3 v(unit(engine) * 10, unit(engine) * 10, unit(engine) * 10);
            vectors.push_back(v);
            glmVectors.emplace_back(v.x, v.y, v.z);

            // x and y of the centres span -60 to 60, and z spans -110 to 10. The eye sits at the
            // origin looking down -z, so some boxes lie ahead of it and some behind, and the
            // culling test meets both outcomes.
            const ZEPH::Vector3 centre(unit(engine) * 60, unit(engine) * 60, unit(engine) * 60 - 50);
            // The value lies between 0.1 and 4.1, never zero.
            const ZEPH::Vector3 half(std::abs(unit(engine)) * 4 + 0.1f);
            boxes.emplace_back(centre - half, centre + half);
            glmBoxMin.emplace_back(centre.x - half.x, centre.y - half.y, centre.z - half.z);
            glmBoxMax.emplace_back(centre.x + half.x, centre.y + half.y, centre.z + half.z);
        }

        ZEPH::Matrix4 view, projection;
        view.makeLookAt({0, 0, 0}, {0, 0, -1}, {0, 1, 0});
        projection.makePerspectiveFov(1.2f, 1.5f, 0.5f, 100.0f);
        // Replaces clip z by 2z - w, working on columns 2 and 3 because vectors are rows here.
        // After the divide by w, a depth of 0 becomes -1, 0.5 becomes 0 and 1 stays 1. This must
        // happen before the planes are extracted from the product.
        for (int row = 0; row < 4; ++row)
            projection.m[row * 4 + 2] = 2.0f * projection.m[row * 4 + 2] - projection.m[row * 4 + 3];
        // With row vectors the view transform applies first, so it stands on the left.
        frustum.setFromViewProjection(view * projection);
        // The glm side gets our extracted planes, so both cull against the same six. The plane's d
        // travels in w, and glmIntersects subtracts it.
        for (int i = 0; i < 6; ++i)
        {
            const ZEPH::Plane& p = frustum.planes[i];
            glmPlanes[i] = glm::vec4(p.normal.x, p.normal.y, p.normal.z, p.d);
        }
    }
};

// Built on the first call and then shared read-only. The benchmarks fetch it before their timing
// loop, so the construction is not measured.
const Data& data()
{
    static const Data instance;
    return instance;
}

// Pairs walked in one iteration of the rotation and slerp benchmarks, which is why those report in
// milliseconds.
constexpr int ROTATION_COUNT = 1000000;

// Unit direction pairs, quaternion pairs and blend factors, the same for both sides.
struct RotationData
{
    std::vector<ZEPH::Vector3> from, to;
    std::vector<glm::vec3> glmFrom, glmTo;
    std::vector<ZEPH::Quaternion> q0, q1;
    std::vector<glm::quat> glmQ0, glmQ1;
    std::vector<float> t;

    RotationData()
    {
        std::mt19937 engine(17);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        std::uniform_real_distribution<float> blend(0.0f, 1.0f);
        // Both lambdas capture the engine by reference, so the order of the calls below decides
        // which random numbers each array receives.
        const auto direction = [&] { return ZEPH::Vector3(unit(engine), unit(engine), unit(engine)).normalisedCopy(); };
        const auto rotation = [&]
        {
            ZEPH::Quaternion q(unit(engine), unit(engine), unit(engine), unit(engine));
            q.normalise();
            return q;
        };
        for (int i = 0; i < ROTATION_COUNT; ++i)
        {
            from.push_back(direction());
            to.push_back(direction());
            // Reads back the stored vector; calling direction() again would give glm a different
            // one.
            glmFrom.emplace_back(from.back().x, from.back().y, from.back().z);
            glmTo.emplace_back(to.back().x, to.back().y, to.back().z);
            q0.push_back(rotation());
            q1.push_back(rotation());
            glmQ0.emplace_back(q0.back().w, q0.back().x, q0.back().y, q0.back().z);
            glmQ1.emplace_back(q1.back().w, q1.back().x, q1.back().y, q1.back().z);
            // Blend factors lie between 0 and 1, so slerp stays between its two ends.
            t.push_back(blend(engine));
        }
    }
};

// Built on first use like data(), but kept apart from it, so a run filtered to the other
// benchmarks never fills these million-entry arrays.
const RotationData& rotationData()
{
    static const RotationData instance;
    return instance;
}

// Multiplies neighbouring matrices, so 1024 of them give 1023 products. The loop bound and the
// item count must agree on that COUNT - 1.
void Matrix4Multiply_Ours(benchmark::State& state)
{
    // Fetched into a reference before the loop, which also keeps the static's initialisation check
    // out of the timing.
    const Data& d = data();
    for (auto _ : state)
        for (int i = 0; i + 1 < COUNT; ++i)
            benchmark::DoNotOptimize(ZEPH::Matrix4::multiply(d.matrices[i], d.matrices[i + 1]));
    state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}

// The operands are swapped against our version, because a product a·b in row-vector form is b·a in
// glm's. Both therefore compute the same sixteen numbers.
void Matrix4Multiply_Glm(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
        for (int i = 0; i + 1 < COUNT; ++i)
            benchmark::DoNotOptimize(d.glmMatrices[i + 1] * d.glmMatrices[i]);
    state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}

// Each result goes through DoNotOptimize; without it the compiler could drop rotations whose
// results nobody reads.
void QuaternionRotate_Ours(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
        for (int i = 0; i < COUNT; ++i)
            benchmark::DoNotOptimize(d.quaternions[i] * d.vectors[i]);
    state.SetItemsProcessed(state.iterations() * COUNT);
}

void QuaternionRotate_Glm(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
        for (int i = 0; i < COUNT; ++i)
            benchmark::DoNotOptimize(d.glmQuaternions[i] * d.glmVectors[i]);
    state.SetItemsProcessed(state.iterations() * COUNT);
}

// The inputs are already unit vectors, yet any normalising inside getRotationTo is still timed;
// the glm side repeats that work explicitly.
void RotationTo_Ours(benchmark::State& state)
{
    const RotationData& d = rotationData();
    for (auto _ : state)
        for (int i = 0; i < ROTATION_COUNT; ++i)
            benchmark::DoNotOptimize(d.from[i].getRotationTo(d.to[i]));
    state.SetItemsProcessed(state.iterations() * ROTATION_COUNT);
}

// glm::rotation wants unit directions and leaves its result unnormalised; ours takes any
// lengths and answers a unit quaternion, so glm is given the same normalisations.
void RotationTo_Glm(benchmark::State& state)
{
    const RotationData& d = rotationData();
    for (auto _ : state)
        for (int i = 0; i < ROTATION_COUNT; ++i)
            benchmark::DoNotOptimize(
                glm::normalize(glm::rotation(glm::normalize(d.glmFrom[i]), glm::normalize(d.glmTo[i]))));
    state.SetItemsProcessed(state.iterations() * ROTATION_COUNT);
}

void Slerp_Ours(benchmark::State& state)
{
    const RotationData& d = rotationData();
    for (auto _ : state)
        for (int i = 0; i < ROTATION_COUNT; ++i)
            benchmark::DoNotOptimize(ZEPH::Quaternion::Slerp(d.q0[i], d.q1[i], d.t[i], true));
    state.SetItemsProcessed(state.iterations() * ROTATION_COUNT);
}

// glm::slerp takes the shorter arc by itself, negating one quaternion when their dot product is
// negative, and blends linearly when the two nearly coincide.
void Slerp_Glm(benchmark::State& state)
{
    const RotationData& d = rotationData();
    for (auto _ : state)
        for (int i = 0; i < ROTATION_COUNT; ++i)
            benchmark::DoNotOptimize(glm::slerp(d.glmQ0[i], d.glmQ1[i], d.t[i]));
    state.SetItemsProcessed(state.iterations() * ROTATION_COUNT);
}

// Adds up the boolean results and hands just the total to DoNotOptimize, so the sink costs once
// per pass instead of once per box.
void FrustumBox_Ours(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
    {
        int visible = 0;
        for (const ZEPH::Box& box : d.boxes)
            visible += d.frustum.intersectsBox(box);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}

// The same nearest-corner plane test written with glm's vector types.
bool glmIntersects(const glm::vec4 (&planes)[6], const glm::vec3& lo, const glm::vec3& hi)
{
    for (const glm::vec4& p : planes)
    {
        // Building a vec3 from a vec4 drops w, which leaves the plane's normal.
        const glm::vec3 n(p);
        // Picks, axis by axis, the box corner farthest along the normal. If even that corner is
        // behind the plane, the whole box is.
        const glm::vec3 farthest(n.x > 0 ? hi.x : lo.x, n.y > 0 ? hi.y : lo.y, n.z > 0 ? hi.z : lo.z);
        // With normal (1, 0, 0) and w = 2, a box spanning x from 0 to 1 gives 1 - 2 = -1 and is
        // rejected. A box that just touches the plane gives 0 and stays.
        if (glm::dot(n, farthest) - p.w < 0.0f)
            return false;
    }
    // Passing all six planes does not prove an overlap: a box outside but close to a frustum edge
    // can still count as visible.
    return true;
}

// Uses the same boxes and planes as our version, so early rejections fall on the same boxes.
void FrustumBox_Glm(benchmark::State& state)
{
    const Data& d = data();
    for (auto _ : state)
    {
        int visible = 0;
        for (int i = 0; i < COUNT; ++i)
            visible += glmIntersects(d.glmPlanes, d.glmBoxMin[i], d.glmBoxMax[i]);
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}

// The function name is the reported name, so renaming a function here also changes how main's
// reporter pairs it.
BENCHMARK(Matrix4Multiply_Ours);
BENCHMARK(Matrix4Multiply_Glm);
BENCHMARK(QuaternionRotate_Ours);
BENCHMARK(QuaternionRotate_Glm);
BENCHMARK(RotationTo_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(RotationTo_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(Slerp_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Slerp_Glm)->Unit(benchmark::kMillisecond);
BENCHMARK(FrustumBox_Ours);
BENCHMARK(FrustumBox_Glm);

}

int main(int argc, char** argv)
{
    // Names are "Operation_Ours" and "Operation_Glm".
    Bench::RatioReporter reporter("ours / glm time", "Ours", "Glm", Bench::RatioReporter::operationThenKind);
    return Bench::runBenchmarks(argc, argv, reporter);
}
