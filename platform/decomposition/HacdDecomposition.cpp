/*
 * Splits a triangle mesh into convex hulls on a pool thread. The caller's thread claims the
 * instance, welds the vertices and queues a task; the task tries the cheap convex case, then HACD,
 * then merges and trims the hulls. The mutex guards the hulls and the running flag, while a stop
 * request travels through an atomic flag that the worker polls. The completion runs last, once the
 * results can be read.
 */
#include "platform/decomposition/HacdDecomposition.h"

#include "platform/decomposition/HullMeasure.h"
#include "platform/decomposition/HullMerge.h"
#include "platform/decomposition/PointHull.h"
#include "platform/decomposition/WeldedMesh.h"
#include "platform/taskpool/TaskPool.h"

#include <HACD/hacdHACD.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <thread>

namespace Platform
{
namespace
{
// Decompositions run on threads that outlive them: a new thread for each found its allocation
// arena trimmed and faulted it back in (85 to 170 page faults a small mesh, whose HACD search is
// mostly allocation), an eighth of such a mesh's time.
TaskPool& decompositionThreads()
{
    // hardware_concurrency may answer 0 when the count is unknown, so at least one thread is asked
    // for.
    static TaskPool pool(std::max(1u, std::thread::hardware_concurrency()));
    return pool;
}

// HACD tells of its progress through a plain function whose answer it ignores, and its own stop
// is one flag for the process that each run clears as it starts: the run on this thread whose
// stop is asked is left by an exception from that function.
struct HacdStopped
{
};
// One pointer per thread, so runs side by side on the pool each see their own stop request. It is
// set only around Compute.
thread_local const std::function<bool()>* t_hacdStopAsked = nullptr;

bool stopHacdIfAsked(const char*, double, double, std::size_t)
{
    if (t_hacdStopAsked != nullptr && (*t_hacdStopAsked)())
        throw HacdStopped{};
    return true;
}

// Coordinates lie as x, y, z in turn, so i % 3 picks the axis. Points (0, 0, 0) and (3, 4, 0) give
// 5.
double boundingDiagonal(const std::vector<double>& points)
{
    if (points.empty())
        return 0.0;
    double low[3] = {points[0], points[1], points[2]}, high[3] = {points[0], points[1], points[2]};
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        low[i % 3] = std::min(low[i % 3], points[i]);
        high[i % 3] = std::max(high[i % 3], points[i]);
    }
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                     (high[2] - low[2]) * (high[2] - low[2]));
}

std::vector<DecompositionHull> runHacd(WeldedMesh& mesh, const DecompositionParameters& parameters,
                                       const std::function<bool()>& stopAsked)
{
    // HACD is handed bare pointers to these two arrays, so both must stay alive and unresized
    // until it is done.
    std::vector<HACD::Vec3<HACD::Real>> points;
    for (std::size_t i = 0; i + 2 < mesh.points.size(); i += 3)
        points.emplace_back(mesh.points[i], mesh.points[i + 1], mesh.points[i + 2]);
    std::vector<HACD::Vec3<long>> triangles;
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
        triangles.emplace_back(mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]);

    HACD::HACD hacd;
    hacd.SetPoints(points.data());
    hacd.SetNPoints(points.size());
    hacd.SetTriangles(triangles.data());
    hacd.SetNTriangles(triangles.size());
    hacd.SetCompacityWeight(parameters.alpha);
    hacd.SetVolumeWeight(parameters.beta);
    hacd.SetNClusters(1);
    // A hull with volume needs at least four corners, so smaller settings are raised to 4.
    hacd.SetNVerticesPerCH(std::max<std::uint32_t>(parameters.maxVerticesPerHull, 4));
    // Turns the fraction of the diagonal into HACD's own units: with a scale factor of 1000, a
    // concavity of 0.001 becomes 2.
    hacd.SetConcavity(parameters.concavity * 2.0 * hacd.GetScaleFactor());
    hacd.SetConnectDist(2.0 * hacd.GetScaleFactor());
    hacd.SetAddExtraDistPoints(true);
    hacd.SetAddFacesPoints(true);
    hacd.SetAddNeighboursDistPoints(false);
    hacd.SetCallBack(stopHacdIfAsked);
    std::vector<DecompositionHull> hulls;
    bool computed = false;
    t_hacdStopAsked = &stopAsked;
    try
    {
        computed = hacd.Compute();
    }
    catch (const HacdStopped&)
    {
    }
    // Reached after a stop as well, so the pointer does not outlive the caller's function. A
    // stopped run leaves computed false and returns no hulls.
    t_hacdStopAsked = nullptr;
    if (!computed)
        return hulls;
    for (std::size_t c = 0; c < hacd.GetNClusters(); ++c)
    {
        std::vector<HACD::Vec3<HACD::Real>> hullPoints(hacd.GetNPointsCH(c));
        std::vector<HACD::Vec3<long>> hullTriangles(hacd.GetNTrianglesCH(c));
        if (!hullPoints.empty() && hacd.GetCH(c, hullPoints.data(), hullTriangles.data()))
            hulls.push_back(hullFromHacd(hullPoints, hullTriangles));
    }
    return hulls;
}

// Treats the mesh surface as if it were a hull, so that measureHull yields a volume comparable
// with that of the real hull.
double enclosedVolume(const WeldedMesh& mesh)
{
    DecompositionHull surface;
    surface.points = mesh.points;
    for (long corner : mesh.triangles)
        surface.triangles.push_back(static_cast<std::uint32_t>(corner));
    measureHull(surface);
    return surface.volume;
}

std::vector<DecompositionHull> decompose(WeldedMesh mesh, const DecompositionParameters& parameters,
                                         const std::function<bool()>& stopAsked)
{
    const double diagonal = boundingDiagonal(mesh.points);
    std::vector<DecompositionHull> hulls;
    // Written as a negated comparison so that a NaN diagonal is turned away along with zero.
    if (mesh.triangles.empty() || !(diagonal > 0.0))
        return hulls;
    // A flat patch gives HACD a hull without volume, which holds nothing.
    const auto dropFlat = [flat = 1e-9 * diagonal * diagonal * diagonal](std::vector<DecompositionHull>& found) {
        // The limit grows with the cube of the diagonal, as volumes do, so it does not depend on
        // the mesh's scale: a diagonal of 10 drops hulls of volume 0.000001 or less.
        std::erase_if(found, [flat](const DecompositionHull& hull) { return hull.volume <= flat; });
    };
    std::optional<DecompositionHull> all = convexHullOfPoints(mesh.points, parameters.maxVerticesPerHull);
    // A surface enclosing as much as the hull of its points is that hull: HACD would find the
    // same one hull at far greater cost.
    if (all && std::fabs(all->volume - enclosedVolume(mesh)) <= 1e-9 * all->volume)
    {
        hulls.push_back(std::move(*all));
        return hulls;
    }
    hulls = runHacd(mesh, parameters, stopAsked);
    dropFlat(hulls);
    // Must come before the fallback below, or a cancelled run with no HACD hulls would go on to
    // offer the hull of all points.
    if (stopAsked())
        return {};
    // The fallback passes the same flatness test, so a flat mesh ends with no hull at all.
    if (hulls.empty() && all)
    {
        hulls.push_back(std::move(*all));
        dropFlat(hulls);
    }
    double total = 0.0;
    for (const auto& hull : hulls)
        total += hull.volume;
    // The allowance is fixed from the total before any merging: hulls of 60 and 40 let a joint
    // hull add up to 1.
    mergeOverlappingHulls(hulls, 0.01 * total, parameters.maxVerticesPerHull);
    if (hulls.size() > parameters.maxConvexHulls)
    {
        // Sorting largest first makes the resize drop the smallest hulls. Within the limit, the
        // order is left as merging gave it.
        std::sort(hulls.begin(), hulls.end(),
                  [](const DecompositionHull& a, const DecompositionHull& b) { return a.volume > b.volume; });
        hulls.resize(parameters.maxConvexHulls);
    }
    return hulls;
}
}

HacdDecomposition::HacdDecomposition() : threads(decompositionThreads()) {}

HacdDecomposition::HacdDecomposition(TaskPool& pool) : threads(pool) {}

// Takes no lock, so the worker can poll it often and cancel never waits for it.
bool HacdDecomposition::stopAsked() const { return cancelled || threads.isStopping(); }

bool HacdDecomposition::start(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
                              std::uint32_t triangleCount, const DecompositionParameters& parameters,
                              Completion completion)
{
    {
        // Checking and claiming under one lock lets only one of two simultaneous starts through.
        // Clearing the hulls here means that readers find none while the run is going.
        std::lock_guard<std::mutex> lock(mutex);
        if (running)
            return false;
        running = true;
        hulls.clear();
    }
    // Reset only after the claim, so a refused start cannot undo the cancelling of the run in
    // progress. A cancel made before this start does not carry over.
    cancelled = false;
    double extent = 0.0;
    for (std::size_t i = 0; i < 3 * static_cast<std::size_t>(pointCount); ++i)
        extent = std::max(extent, std::fabs(static_cast<double>(points[i])));
    const double cells = std::cbrt(static_cast<double>(std::max<std::uint32_t>(parameters.resolution, 1)));
    // With an extent of 2 and a resolution of 1000000, cells is 100 and the tolerance 2 / 10000 =
    // 0.0002. A resolution of 0 counts as 1.
    const double tolerance = std::max(extent, 1.0) / (100.0 * cells);
    // Welding happens on the caller's thread, so the input arrays need to last only until start
    // returns.
    WeldedMesh mesh = weldVertices(points, pointCount, triangles, triangleCount, tolerance);
    // The task's own reference keeps the instance alive until the completion has returned;
    // shared_from_this requires that a shared_ptr already owns it.
    TaskPool::Task task = [self = shared_from_this(), mesh = std::move(mesh), parameters,
                           completion = std::move(completion)]() mutable {
        const std::function<bool()> stopAsked = [&self] { return self->stopAsked(); };
        std::vector<DecompositionHull> result;
        if (!stopAsked())
            result = decompose(std::move(mesh), parameters, stopAsked);
        {
            std::lock_guard<std::mutex> lock(self->mutex);
            // Asked once more under the lock, so a cancel that came after the last progress report
            // still discards the result.
            self->hulls = stopAsked() ? std::vector<DecompositionHull>{} : std::move(result);
            self->running = false;
        }
        // Called with the mutex released and running already false, so the completion may read the
        // hulls or start the instance again.
        if (completion)
            completion(*self);
    };
    // Without a worker (none can be made, or the pool stops) the decomposition does not run.
    if (!threads.startOnWorker(task))
    {
        // Gives the claim back, so that a later start is not refused as already running.
        std::lock_guard<std::mutex> lock(mutex);
        running = false;
        return false;
    }
    return true;
}

std::uint32_t HacdDecomposition::hullCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::uint32_t>(hulls.size());
}

DecompositionHull HacdDecomposition::hull(std::uint32_t index) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, which stays valid after a new start clears the hulls. An index past the end
    // gives an empty hull of zero volume.
    return index < hulls.size() ? hulls[index] : DecompositionHull{};
}

void HacdDecomposition::cancel()
{
    // Only raises the flag and returns; the worker notices it at its next check and still calls
    // the completion.
    cancelled = true;
}
}
