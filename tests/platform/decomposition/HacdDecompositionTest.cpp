#include "platform/decomposition/ConvexDecomposition.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

namespace
{
struct Solid
{
    std::vector<float> points;
    std::vector<std::uint32_t> triangles;
    double volume = 0.0;
};

// The surface of a union of unit cubes: every face between a cube and empty space, each with
// its own four corners, so the decomposer only sees a closed mesh once corners are welded.
Solid cubeUnion(const std::vector<std::array<int, 3>>& cubes)
{
    Solid solid;
    auto filled = [&](std::array<int, 3> cell) {
        for (const auto& cube : cubes)
            if (cube == cell)
                return true;
        return false;
    };
    for (const auto& cube : cubes)
    {
        solid.volume += 1.0;
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side)
            {
                std::array<int, 3> neighbour = cube;
                neighbour[axis] += side ? 1 : -1;
                if (filled(neighbour))
                    continue;
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                const auto base = static_cast<std::uint32_t>(solid.points.size() / 3);
                for (auto [du, dv] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                {
                    std::array<float, 3> corner{float(cube[0]), float(cube[1]), float(cube[2])};
                    corner[axis] += float(side);
                    corner[u] += float(du);
                    corner[v] += float(dv);
                    solid.points.insert(solid.points.end(), corner.begin(), corner.end());
                }
                if (side)
                    solid.triangles.insert(solid.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                else
                    solid.triangles.insert(solid.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
            }
    }
    return solid;
}

std::vector<Platform::DecompositionHull> decompose(const Solid& solid)
{
    auto decomposition = Platform::ConvexDecomposition::create();
    EXPECT_NE(decomposition, nullptr);
    std::promise<void> done;
    EXPECT_TRUE(decomposition->start(solid.points.data(), std::uint32_t(solid.points.size() / 3),
                                     solid.triangles.data(), std::uint32_t(solid.triangles.size() / 3),
                                     Platform::DecompositionParameters{},
                                     [&](Platform::ConvexDecomposition&) { done.set_value(); }));
    EXPECT_EQ(done.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    std::vector<Platform::DecompositionHull> hulls;
    for (std::uint32_t i = 0; i < decomposition->hullCount(); ++i)
        hulls.push_back(decomposition->hull(i));
    return hulls;
}

// Every hull point lies on the inner side of every hull face's plane.
bool isConvex(const Platform::DecompositionHull& hull)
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

void expectCoversSolid(const std::vector<Platform::DecompositionHull>& hulls, const Solid& solid)
{
    double volume = 0.0;
    for (const auto& hull : hulls)
    {
        EXPECT_TRUE(isConvex(hull));
        EXPECT_LE(hull.points.size() / 3, 64u);
        volume += hull.volume;
    }
    EXPECT_NEAR(volume, solid.volume, 0.1 * solid.volume);
}
}

TEST(HacdDecomposition, BoxIsOneHullOfItsVolumeAndCentre)
{
    const Solid box = cubeUnion({{0, 0, 0}, {1, 0, 0}});
    const auto hulls = decompose(box);
    ASSERT_EQ(hulls.size(), 1u);
    expectCoversSolid(hulls, box);
    EXPECT_NEAR(hulls[0].centre[0], 1.0, 1e-6);
    EXPECT_NEAR(hulls[0].centre[1], 0.5, 1e-6);
    EXPECT_NEAR(hulls[0].centre[2], 0.5, 1e-6);
}

TEST(HacdDecomposition, LShapedSolidSplitsIntoConvexHulls)
{
    // HACD's hulls wrap surface patches, so the two arms' hulls overlap by a wedge of half a
    // cube at the corner: arms of three cubes keep that within a tenth of the solid.
    const Solid lShape = cubeUnion({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}});
    const auto hulls = decompose(lShape);
    EXPECT_GE(hulls.size(), 2u);
    expectCoversSolid(hulls, lShape);
}

TEST(HacdDecomposition, MeshWithoutVolumeCompletesWithNoHull)
{
    Solid flat; // one square, and a triangle naming a missing vertex
    flat.points = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    flat.triangles = {0, 1, 2, 0, 2, 3, 0, 1, 9};
    EXPECT_TRUE(decompose(flat).empty());
    EXPECT_TRUE(decompose(Solid{}).empty());
}
