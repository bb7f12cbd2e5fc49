#pragma once

#include "platform/decomposition/ConvexDecomposition.h"

#include <atomic>
#include <mutex>

namespace Platform
{
class TaskPool;

// The default backend: Bullet's HACD on a pool of threads kept for decompositions, one a core;
// more wait their turn, and one cancelled while it waits skips HACD. The mapping of the
// settings: concavity is a fraction of the mesh's bounding diagonal (HACD measures in a frame
// where that diagonal is twice its scale factor), and parts of the mesh at any distance are
// connected; vertices closer than the largest coordinate (at least 1) divided by 100 times the
// cube root of resolution are welded; at most maxVerticesPerHull vertices a hull and
// maxConvexHulls hulls (the largest kept); alpha weighs compactness (HACD ignores its volume
// weight, beta). Touching hulls are then joined while each joint hull adds at most a hundredth
// of the hulls' volume. A convex mesh (one enclosing as much as the hull of its points) is that
// one hull without HACD; when HACD yields no hull, the result is one hull of all points.
// A run cancelled, or running when its pool stops (the process exits), ends at HACD's next report
// of its progress.
class HacdDecomposition : public ConvexDecomposition, public std::enable_shared_from_this<HacdDecomposition>
{
public:
    HacdDecomposition();
    // Runs on the given pool, which outlives the runs.
    explicit HacdDecomposition(TaskPool& pool);

    bool start(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
               std::uint32_t triangleCount, const DecompositionParameters& parameters,
               Completion completion) override;
    std::uint32_t hullCount() const override;
    DecompositionHull hull(std::uint32_t index) const override;
    void cancel() override;

private:
    bool stopAsked() const;

    TaskPool& threads;
    mutable std::mutex mutex;
    std::vector<DecompositionHull> hulls;
    bool running = false;
    std::atomic<bool> cancelled{false};
};
}
