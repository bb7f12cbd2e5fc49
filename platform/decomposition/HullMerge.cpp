/*
 * Merges hulls greedily, two at a time. Each pair whose boxes touch gets a trial joint hull, and
 * the affordable ones wait in a map keyed by the pair's indices. The cheapest replaces its
 * lower-numbered hull and empties the other's slot, after which the pairs of the new hull are
 * tried afresh. This ends when no candidate is left, and the surviving hulls go back in slot
 * order.
 */
#include "platform/decomposition/HullMerge.h"

#include "platform/decomposition/PointHull.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace Platform
{
namespace
{
struct Bounds
{
    std::array<double, 3> low;
    std::array<double, 3> high;
};

// The hull must hold at least one point, since the first one seeds both corners.
Bounds boundsOf(const DecompositionHull& hull)
{
    Bounds bounds{{hull.points[0], hull.points[1], hull.points[2]}, {hull.points[0], hull.points[1], hull.points[2]}};
    for (std::size_t i = 0; i < hull.points.size(); ++i)
    {
        bounds.low[i % 3] = std::min(bounds.low[i % 3], hull.points[i]);
        bounds.high[i % 3] = std::max(bounds.high[i % 3], hull.points[i]);
    }
    return bounds;
}

bool touch(const Bounds& a, const Bounds& b, double margin)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.low[axis] > b.high[axis] + margin || b.low[axis] > a.high[axis] + margin)
            return false;
    return true;
}

struct Joint
{
    double cost = 0.0;
    DecompositionHull hull;
};
}

void mergeOverlappingHulls(std::vector<DecompositionHull>& hulls, double allowance, std::uint32_t maxVertices)
{
    // A merged hull's slot is emptied rather than erased, so the indices in the map and in bounds
    // stay valid.
    std::vector<std::optional<DecompositionHull>> kept(hulls.begin(), hulls.end());
    std::vector<Bounds> bounds;
    double extent = 0.0;
    for (const auto& hull : hulls)
    {
        bounds.push_back(boundsOf(hull));
        for (int axis = 0; axis < 3; ++axis)
            extent = std::max(extent, bounds.back().high[axis] - bounds.back().low[axis]);
    }
    // The margin scales with the largest box side: an extent of 100 gives 0.0001.
    const double margin = 1e-6 * extent;
    std::map<std::pair<std::size_t, std::size_t>, Joint> joints;
    const auto consider = [&](std::size_t a, std::size_t b) {
        if (!touch(bounds[a], bounds[b], margin))
            return;
        std::vector<double> points = kept[a]->points;
        points.insert(points.end(), kept[b]->points.begin(), kept[b]->points.end());
        std::optional<DecompositionHull> joint = convexHullOfPoints(points, maxVertices);
        // A joint hull at the vertex limit may have left out corners of the two, and would
        // seem cheap for the volume it lost.
        if (!joint || joint->points.size() / 3 >= maxVertices)
            return;
        // Overlap makes the cost negative: hulls of volume 4 and 4 with a joint hull of 7 cost -1.
        const double cost = joint->volume - kept[a]->volume - kept[b]->volume;
        if (cost <= allowance)
            joints.emplace(std::pair{std::min(a, b), std::max(a, b)}, Joint{cost, std::move(*joint)});
    };
    for (std::size_t a = 0; a < kept.size(); ++a)
        for (std::size_t b = a + 1; b < kept.size(); ++b)
            consider(a, b);
    while (!joints.empty())
    {
        const auto cheapest = std::min_element(joints.begin(), joints.end(), [](const auto& x, const auto& y) {
            return x.second.cost < y.second.cost;
        });
        // Named variables, not a structured binding: clang 14 cannot capture a binding.
        const std::size_t a = cheapest->first.first;
        const std::size_t b = cheapest->first.second;
        // The joint hull is moved out before the erase below destroys its map entry.
        kept[a] = std::move(cheapest->second.hull);
        kept[b].reset();
        bounds[a] = boundsOf(*kept[a]);
        // Entries naming a or b were computed from the old shapes. They must go before consider
        // runs again, because emplace leaves an existing key unchanged.
        std::erase_if(joints, [a, b](const auto& entry) {
            const auto [x, y] = entry.first;
            return x == a || y == a || x == b || y == b;
        });
        for (std::size_t c = 0; c < kept.size(); ++c)
            if (c != a && kept[c])
                consider(a, c);
    }
    hulls.clear();
    for (auto& hull : kept)
        if (hull)
            hulls.push_back(std::move(*hull));
}
}
