#include "platform/decomposition/ConvexDecomposition.h"
#include "platform/decomposition/HacdDecomposition.h"
#include "platform/taskpool/TaskPool.h"
#include "tests/platform/decomposition/support/QconvexVolume.h"
#include "tests/platform/decomposition/support/ReferenceSolids.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using DecompositionFixtures::Solid;

struct Started
{
    std::shared_ptr<Platform::ConvexDecomposition> decomposition;
    std::future<void> done;
};

Started start(const Solid& solid)
{
    Started started{Platform::ConvexDecomposition::create(), {}};
    EXPECT_NE(started.decomposition, nullptr);
    // Shared with the worker, which may still complete after a test that gave up waiting.
    auto done = std::make_shared<std::promise<void>>();
    started.done = done->get_future();
    EXPECT_TRUE(started.decomposition->start(solid.points.data(), std::uint32_t(solid.points.size() / 3),
                                             solid.triangles.data(), std::uint32_t(solid.triangles.size() / 3),
                                             Platform::DecompositionParameters{},
                                             [done](Platform::ConvexDecomposition&) { done->set_value(); }));
    return started;
}

std::vector<Platform::DecompositionHull> finish(Started& started)
{
    EXPECT_EQ(started.done.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    std::vector<Platform::DecompositionHull> hulls;
    for (std::uint32_t i = 0; i < started.decomposition->hullCount(); ++i)
        hulls.push_back(started.decomposition->hull(i));
    return hulls;
}

std::vector<Platform::DecompositionHull> decompose(const Solid& solid)
{
    Started started = start(solid);
    return finish(started);
}

// Every hull point lies on the inner side of every hull face's plane.
bool everyPointInsideEveryFace(const Platform::DecompositionHull& hull)
{
    const auto& p = hull.points;
    for (std::size_t t = 0; t + 2 < hull.triangles.size(); t += 3)
    {
        const double* a = &p[3 * hull.triangles[t]];
        const double* b = &p[3 * hull.triangles[t + 1]];
        const double* c = &p[3 * hull.triangles[t + 2]];
        const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double normal[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2],
                                  ab[0] * ac[1] - ab[1] * ac[0]};
        for (std::size_t i = 0; i + 2 < p.size(); i += 3)
        {
            const double side = normal[0] * (p[i] - a[0]) + normal[1] * (p[i + 1] - a[1]) +
                                normal[2] * (p[i + 2] - a[2]);
            if (side > 1e-6)
                return false;
        }
    }
    return !hull.triangles.empty();
}

// Each hull is convex (its faces bound all its points, and they enclose the volume qconvex
// finds for the convex hull of those points: a dent would enclose less), keeps at most 64
// vertices, and the hulls together hold the solid's volume within a tenth.
void expectConvexCover(const std::vector<Platform::DecompositionHull>& hulls, const Solid& solid)
{
    double volume = 0.0;
    for (const auto& hull : hulls)
    {
        EXPECT_TRUE(everyPointInsideEveryFace(hull));
        const double judged = DecompositionFixtures::qconvexVolume(hull.points);
        ASSERT_GT(judged, 0.0) << "qconvex refused a hull";
        EXPECT_NEAR(hull.volume, judged, 1e-6 * std::max(1.0, judged));
        EXPECT_LE(hull.points.size() / 3, 64u);
        volume += hull.volume;
    }
    EXPECT_NEAR(volume, solid.volume, 0.1 * solid.volume);
}

struct SolidCase
{
    Solid solid;
    std::size_t minimumHulls;
};

void PrintTo(const SolidCase& solidCase, std::ostream* out)
{
    *out << solidCase.solid.name;
}

class HacdDecompositionOfSolid : public testing::TestWithParam<SolidCase>
{
};

// HACD's hulls wrap surface patches, so neighbouring hulls overlap inside the solid: the L's
// arms by a wedge of half a cube at the corner, which arms of three cubes keep within a tenth
// of the solid. A box around a hole needs at least four hulls not to fill the hole.
INSTANTIATE_TEST_SUITE_P(
    Solids, HacdDecompositionOfSolid,
    testing::Values(SolidCase{DecompositionFixtures::referenceSolids()[0], 1},
                    SolidCase{DecompositionFixtures::referenceSolids()[1], 2},
                    SolidCase{DecompositionFixtures::referenceSolids()[2], 4},
                    SolidCase{DecompositionFixtures::referenceSolids()[3], 2}),
    [](const testing::TestParamInfo<SolidCase>& info) { return info.param.solid.name; });
}

TEST_P(HacdDecompositionOfSolid, SplitsIntoConvexHullsHoldingItsVolume)
{
    const SolidCase& solidCase = GetParam();
    const auto hulls = decompose(solidCase.solid);
    EXPECT_GE(hulls.size(), solidCase.minimumHulls);
    expectConvexCover(hulls, solidCase.solid);
}

TEST(HacdDecomposition, BoxIsOneHullAtItsCentre)
{
    const auto hulls = decompose(DecompositionFixtures::cubeUnion("Box", {{0, 0, 0}, {1, 0, 0}}));
    ASSERT_EQ(hulls.size(), 1u);
    EXPECT_NEAR(hulls[0].centre[0], 1.0, 1e-6);
    EXPECT_NEAR(hulls[0].centre[1], 0.5, 1e-6);
    EXPECT_NEAR(hulls[0].centre[2], 0.5, 1e-6);
}

TEST(HacdDecomposition, FlatPatchesBecomeOneHullOfAllPoints)
{
    // Two unit squares facing each other across a unit gap: joining them would wrap the gap,
    // so HACD keeps two flat patches, which hold nothing.
    Solid facing;
    facing.name = "FacingSquares";
    facing.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
    facing.triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    facing.volume = 1.0;
    const auto hulls = decompose(facing);
    ASSERT_EQ(hulls.size(), 1u);
    expectConvexCover(hulls, facing);
    EXPECT_NEAR(hulls[0].volume, 1.0, 1e-9);
}

TEST(HacdDecomposition, MeshWithoutVolumeCompletesWithNoHull)
{
    Solid flat; // one square, and a triangle naming a missing vertex
    flat.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    flat.triangles = {0, 1, 2, 0, 2, 3, 0, 1, 9};
    EXPECT_TRUE(decompose(flat).empty());
    EXPECT_TRUE(decompose(Solid{}).empty());
}

TEST(HacdDecomposition, RunsTogetherOrAfterOneAnotherGiveTheSameHulls)
{
    // The worker threads are kept from one decomposition to the next: nothing of one run may
    // reach the next, nor a run beside it.
    const Solid staircase = DecompositionFixtures::referenceSolids()[3];
    const auto first = decompose(staircase);
    ASSERT_FALSE(first.empty());
    std::vector<Started> together;
    for (int i = 0; i < 4; ++i)
        together.push_back(start(staircase));
    std::vector<std::vector<Platform::DecompositionHull>> results;
    for (Started& started : together)
        results.push_back(finish(started));
    results.push_back(decompose(staircase));
    for (const auto& hulls : results)
    {
        ASSERT_EQ(hulls.size(), first.size());
        for (std::size_t h = 0; h < hulls.size(); ++h)
        {
            EXPECT_EQ(hulls[h].points, first[h].points);
            EXPECT_EQ(hulls[h].triangles, first[h].triangles);
            EXPECT_EQ(hulls[h].volume, first[h].volume);
        }
    }
}

// A long decomposition cancelled (its shape went away), or running as the process exits (its
// pool stops), ends at HACD's next report of progress with no hull, instead of running on to its
// end: the exit waited for it, and a cancelled one kept a thread from the decompositions queued.
TEST(HacdDecomposition, ALongRunEndsAtOnceWhenCancelledOrWhenItsPoolStops)
{
    using namespace std::chrono_literals;
    const Solid torus = DecompositionFixtures::rippledTorus(96);
    for (const bool poolStops : {false, true})
    {
        SCOPED_TRACE(poolStops ? "the pool stops" : "cancelled");
        std::promise<void> completed;
        auto threads = std::make_unique<Platform::TaskPool>(2);
        auto decomposition = std::make_shared<Platform::HacdDecomposition>(*threads);
        ASSERT_TRUE(decomposition->start(torus.points.data(), std::uint32_t(torus.points.size() / 3),
                                         torus.triangles.data(), std::uint32_t(torus.triangles.size() / 3),
                                         Platform::DecompositionParameters{},
                                         [&completed](Platform::ConvexDecomposition&) { completed.set_value(); }));
        // The pool's threads take its tasks in order: one behind the decomposition starts once it
        // has, and the decomposition is well into HACD a little later.
        std::promise<void> behind;
        threads->start([&behind] { behind.set_value(); });
        ASSERT_EQ(behind.get_future().wait_for(10s), std::future_status::ready);
        std::this_thread::sleep_for(300ms);
        const auto stopping = std::chrono::steady_clock::now();
        if (poolStops)
            threads.reset();
        else
            decomposition->cancel();
        EXPECT_EQ(completed.get_future().wait_for(10s), std::future_status::ready);
        EXPECT_LT(std::chrono::steady_clock::now() - stopping, 10s);
        EXPECT_EQ(decomposition->hullCount(), 0u);
    }
}
