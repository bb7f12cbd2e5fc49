#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform
{
// The settings of one decomposition. The backend maps them onto its decomposer: it keeps at
// most maxVerticesPerHull vertices a hull and maxConvexHulls hulls.
struct DecompositionParameters
{
    double concavity = 0.001;
    double alpha = 0.05;
    double beta = 0.05;
    double minVolumePerHull = 0.0001;
    std::uint32_t resolution = 100000;
    std::uint32_t maxVerticesPerHull = 64;
    std::uint32_t planeDownsampling = 4;
    std::uint32_t convexHullDownsampling = 4;
    std::uint32_t principalComponentAnalysis = 0;
    std::uint32_t mode = 0;
    bool convexHullApproximation = true;
    bool openClAcceleration = true;
    std::uint32_t maxConvexHulls = 1024;
    bool projectHullVertices = true;
};

struct DecompositionHull
{
    std::vector<double> points;           // x, y, z a point
    std::vector<std::uint32_t> triangles; // three corner indices a triangle
    double volume = 0.0;
    std::array<double, 3> centre{0.0, 0.0, 0.0};
};

// An asynchronous convex decomposition: start runs it on a worker thread and calls the
// completion there when it ends, cancelled or not. Hulls are read once it has completed.
// Dropping the last reference or cancelling never blocks: a running worker keeps the instance
// alive and finishes on its own.
class ConvexDecomposition
{
public:
    using Completion = std::function<void(ConvexDecomposition&)>;
    using Factory = std::function<std::shared_ptr<ConvexDecomposition>()>;

    virtual ~ConvexDecomposition() = default;

    // False when a computation is already running or the worker cannot start.
    virtual bool start(const float* points, std::uint32_t pointCount, const std::uint32_t* triangles,
                       std::uint32_t triangleCount, const DecompositionParameters& parameters,
                       Completion completion) = 0;
    virtual std::uint32_t hullCount() const = 0;
    virtual DecompositionHull hull(std::uint32_t index) const = 0;
    // Asks a running computation to stop; its completion still comes, with no hull.
    virtual void cancel() = 0;

    // A new instance of the installed backend; null when none is installed.
    static std::shared_ptr<ConvexDecomposition> create();
    // Replaces the backend (tests install one whose completion they trigger).
    static void setFactory(Factory factory);
};
}
