#include "platform/decomposition/HullMerge.h"
#include "platform/decomposition/HullMeasure.h"

#include <gtest/gtest.h>

namespace
{
Platform::DecompositionHull box(double x0, double y0, double x1, double y1)
{
    Platform::DecompositionHull hull;
    for (int corner = 0; corner < 8; ++corner)
        hull.points.insert(hull.points.end(), {corner & 1 ? x1 : x0, corner & 2 ? y1 : y0, corner & 4 ? 1.0 : 0.0});
    hull.triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                      2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    Platform::measureHull(hull);
    return hull;
}

struct MergeCase
{
    const char* name;
    std::vector<Platform::DecompositionHull> hulls;
    std::uint32_t maxVertices;
    std::size_t expectedHulls;
    double expectedVolume;
};
}

TEST(HullMerge, JoinsOnlyPairsWhoseJointHullAddsLittle)
{
    const MergeCase cases[] = {
        {"two halves of a box", {box(0, 0, 1, 1), box(1, 0, 2, 1)}, 64, 1, 2.0},
        {"overlapping boxes", {box(0, 0, 1.5, 1), box(1, 0, 2, 1)}, 64, 1, 2.0},
        {"the arms of an L", {box(0, 0, 3, 1), box(0, 1, 1, 3)}, 64, 2, 5.0},
        {"boxes apart", {box(0, 0, 1, 1), box(3, 0, 4, 1)}, 64, 2, 2.0},
        {"a joint hull at the vertex limit", {box(0, 0, 1, 1), box(1, 0, 2, 1)}, 8, 2, 2.0},
    };
    for (const MergeCase& mergeCase : cases)
    {
        std::vector<Platform::DecompositionHull> hulls = mergeCase.hulls;
        Platform::mergeOverlappingHulls(hulls, 0.02, mergeCase.maxVertices);
        EXPECT_EQ(hulls.size(), mergeCase.expectedHulls) << mergeCase.name;
        double volume = 0.0;
        for (const auto& hull : hulls)
            volume += hull.volume;
        EXPECT_NEAR(volume, mergeCase.expectedVolume, 1e-9) << mergeCase.name;
    }
}
