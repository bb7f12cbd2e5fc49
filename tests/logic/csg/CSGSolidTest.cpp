/*
 * Merges pairs of solids and judges the result in two ways. For general solids, judgeCases hands
 * the same two meshes to our merge and to CGAL, and expectSameSolid compares the outcomes. For
 * axis-aligned boxes, expectClosedWithVolume needs no second library: it counts edges and faces to
 * see that the surface is closed and works out the volume by arithmetic. Both paths run through
 * mergeSolids, and the pseudo-random parts start from fixed seeds, so a failure can be repeated.
 */
#include "logic/csg/CSGBrushOperation.h"
#include "tests/logic/csg/support/BrushMesh.h"
#include "tests/logic/csg/support/CgalBoolean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

// Our boolean operations judged by CGAL's corefinement of the same meshes: the volume, the
// bounding box and which sample points lie inside must agree.
namespace
{
using CsgJudge::Mesh;
using CsgJudge::Operation;
using CsgJudge::Point;

// The part operation's snap. Curved solids are judged with a finer one: with 0.001 the
// crossings of a sphere's small facets with a box face come closer than the snap, and the
// slivers that snapping leaves there move the volume by about 3e-4 of itself.
constexpr float kSolidTestSnap = 0.001f;
constexpr float kCurvedSolidTestSnap = 0.0001f;
constexpr int kSamplePoints = 2000;
// Samples this close to the expected surface are left out: snapping moves points a little.
constexpr double kSurfaceMargin = 0.01;

std::uint8_t toBrushOperation(Operation operation)
{
    switch (operation)
    {
    case Operation::Union:
        return QUADRON::Union;
    case Operation::Intersection:
        return QUADRON::Intersection;
    case Operation::Difference:
        return QUADRON::Subtraction;
    }
    // Reached only for a value that is none of the three operations.
    return 3;
}

const char* operationName(Operation operation)
{
    return operation == Operation::Union ? "union" : operation == Operation::Intersection ? "intersection" : "difference";
}

// The merge fills a newly created brush, which can serve as an operand of the next merge. The
// order of the operands matters for a difference, which is a minus b. A caller that passes no snap
// gets the coarser one.
std::shared_ptr<QUADRON::CSGBrush> mergeSolids(Operation operation, const std::shared_ptr<QUADRON::CSGBrush>& a,
                                               const std::shared_ptr<QUADRON::CSGBrush>& b, float snap = kSolidTestSnap)
{
    auto result = QUADRON::CSGBrush::create();
    QUADRON::CSGBrushOperation().mergeBrushes(toBrushOperation(operation), a, b, result, snap,
                                              ZEPH::Vector3(1, 1, 1));
    return result;
}

Mesh cgalResult(const Mesh& a, const Mesh& b, Operation operation)
{
    Mesh expected;
    // EXPECT is used because gtest's ASSERT macros work only in functions that return void. After
    // a refusal the comparison therefore still runs, on whatever the mesh then holds.
    EXPECT_TRUE(CsgJudge::corefine(a, b, operation, expected)) << "CGAL refused the operands";
    return expected;
}

// Applies three separate judgements: volume, bounding box and membership of sample points. An
// expected mesh without triangles counts as volume 0 with every sample outside, and the CGAL
// measurements that need a surface are skipped for it.
void expectSameSolid(const QUADRON::CSGBrush& ours, const Mesh& expected, const CsgJudge::Bounds& samples)
{
    const Mesh oursMesh = CsgJudge::toMesh(ours);
    const bool expectedEmpty = expected.triangles.empty();
    const double expectedVolume = expectedEmpty ? 0.0 : CsgJudge::cgalVolume(expected);
    const double oursVolume = CsgJudge::signedVolume(oursMesh);
    // The tolerance is relative above volume 1 and absolute below it: a volume of 8 may be off by
    // 8e-4, one of 0.3 by 1e-4.
    EXPECT_NEAR(oursVolume, expectedVolume, std::max(std::fabs(expectedVolume), 1.0) * 1e-4);

    // Faces that only touch may leave both touching faces in an intersection: no volume,
    // and no sample inside, so the volume and the samples judge it.
    if (!expectedEmpty)
    {
        const CsgJudge::Bounds want = CsgJudge::cgalBounds(expected);
        const CsgJudge::Bounds got = CsgJudge::bounds(oursMesh);
        // Twice the coarser snap, 0.002, also for solids that were merged with the finer one.
        const double tolerance = 2.0 * kSolidTestSnap;
        EXPECT_NEAR(got.min.x, want.min.x, tolerance);
        EXPECT_NEAR(got.min.y, want.min.y, tolerance);
        EXPECT_NEAR(got.min.z, want.min.z, tolerance);
        EXPECT_NEAR(got.max.x, want.max.x, tolerance);
        EXPECT_NEAR(got.max.y, want.max.y, tolerance);
        EXPECT_NEAR(got.max.z, want.max.z, tolerance);
    }

    std::uint32_t seed = 12345;
    // A linear congruential generator whose modulus is the wrap-around of 32-bit unsigned
    // arithmetic. The low eight bits are dropped because they repeat after short periods; the
    // other 24, divided by 2^24, give a value from 0 up to but not including 1.
    const auto unit = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    int compared = 0;
    int disagreements = 0;
    for (int i = 0; i < kSamplePoints; ++i)
    {
        // Braces evaluate their elements from left to right, so x, y and z take their numbers from
        // the sequence in a fixed order. Arguments in parentheses would not guarantee that.
        const Point p{samples.min.x + (samples.max.x - samples.min.x) * unit(),
                      samples.min.y + (samples.max.y - samples.min.y) * unit(),
                      samples.min.z + (samples.max.z - samples.min.z) * unit()};
        if (!expectedEmpty && CsgJudge::distanceToSurface(expected, p) < kSurfaceMargin)
            continue;
        ++compared;
        // The winding number is about 1 inside a closed surface that faces outwards and about 0
        // outside, so 0.5 leaves the most room for rounding on either side.
        const bool want = !expectedEmpty && CsgJudge::windingNumber(expected, p) > 0.5;
        const bool got = CsgJudge::windingNumber(oursMesh, p) > 0.5;
        // The count rises only when the two answers differ, as the right-hand side is not
        // evaluated otherwise. The first five points are reported one by one, the rest only in the
        // total.
        if (want != got && ++disagreements <= 5)
            ADD_FAILURE() << "sample (" << p.x << ", " << p.y << ", " << p.z << ") is " << (got ? "inside" : "outside")
                          << " ours but " << (want ? "inside" : "outside") << " CGAL's";
    }
    EXPECT_EQ(disagreements, 0) << "of " << compared << " samples";
    // Guards against a hollow success: if the margin swallowed 1000 or more of the 2000 samples,
    // the agreement of the others would say little.
    EXPECT_GT(compared, kSamplePoints / 2);
}

CsgJudge::Bounds samplingBox(const Mesh& a, const Mesh& b)
{
    CsgJudge::Bounds first = CsgJudge::bounds(a);
    const CsgJudge::Bounds second = CsgJudge::bounds(b);
    first.min = {std::min(first.min.x, second.min.x), std::min(first.min.y, second.min.y),
                 std::min(first.min.z, second.min.z)};
    first.max = {std::max(first.max.x, second.max.x), std::max(first.max.y, second.max.y),
                 std::max(first.max.z, second.max.z)};
    // Worked out before either corner moves, so both sides widen by the same amount.
    const Point margin{(first.max.x - first.min.x) * 0.1, (first.max.y - first.min.y) * 0.1,
                       (first.max.z - first.min.z) * 0.1};
    first.min = {first.min.x - margin.x, first.min.y - margin.y, first.min.z - margin.z};
    first.max = {first.max.x + margin.x, first.max.y + margin.y, first.max.z + margin.z};
    return first;
}

// The operands are stored as functions, so each operation starts from newly made meshes.
struct SolidCase
{
    const char* name;
    std::function<Mesh()> a;
    std::function<Mesh()> b;
    std::vector<Operation> operations;
};

const Operation kAllOperations[] = {Operation::Union, Operation::Intersection, Operation::Difference};

void judgeCases(const std::vector<SolidCase>& cases, float snap)
{
    for (const SolidCase& c : cases)
        for (Operation operation : c.operations)
        {
            SCOPED_TRACE(std::string(c.name) + " " + operationName(operation));
            const Mesh a = c.a();
            const Mesh b = c.b();
            // Both sides start from the same two meshes; ours only go through the conversion to
            // brushes first.
            const auto ours = mergeSolids(operation, CsgJudge::toBrush(a), CsgJudge::toBrush(b), snap);
            expectSameSolid(*ours, cgalResult(a, b, operation), samplingBox(a, b));
        }
}

std::vector<Operation> allOperations() { return {std::begin(kAllOperations), std::end(kAllOperations)}; }
}

TEST(CSGSolid, BoxesAgreeWithCorefinement)
{
    // The pairs run from a plain overlap over shared planes and face contact to full containment,
    // where the volumes must be 27, 1 and 26. In the last pair the overlap runs from -0.5 to
    // -0.001 on each axis and so ends one snap short of the origin.
    judgeCases({
        {"overlapping boxes", [] { return CsgJudge::makeBox({0, 0, 0}, {2, 2, 2}); },
         [] { return CsgJudge::makeBox({1, 1, 1}, {3, 3, 3}); }, allOperations()},
        {"boxes sharing side planes", [] { return CsgJudge::makeBox({0, 0, 0}, {2, 2, 2}); },
         [] { return CsgJudge::makeBox({1, 0, 0}, {3, 2, 2}); }, allOperations()},
        {"boxes touching on a face", [] { return CsgJudge::makeBox({0, 0, 0}, {2, 2, 2}); },
         [] { return CsgJudge::makeBox({2, 0.5, 0.5}, {4, 1.5, 1.5}); }, allOperations()},
        {"nested boxes", [] { return CsgJudge::makeBox({0, 0, 0}, {3, 3, 3}); },
         [] { return CsgJudge::makeBox({1, 1, 1}, {2, 2, 2}); }, allOperations()},
        {"overlap box ending at the origin", [] { return CsgJudge::makeBox({-1, -1, -1}, {-0.001, -0.001, -0.001}); },
         [] { return CsgJudge::makeBox({-0.5, -0.5, -0.5}, {1, 1, 1}); }, allOperations()},
    },
               kSolidTestSnap);
}

TEST(CSGSolid, CurvedSolidsAgreeWithCorefinement)
{
    // The first box has its faces at distance 1 and its corners at about 1.73, so a radius of 1.25
    // breaks through the faces and leaves the corners standing.
    judgeCases({
        {"box minus sphere", [] { return CsgJudge::makeBox({-1, -1, -1}, {1, 1, 1}); },
         [] { return CsgJudge::transformed(CsgJudge::makeSphere({0, 0, 0}, 1.25, 24, 12), 0.1, 0.2, {0.1, 0.05, 0}); },
         {Operation::Difference}},
        {"box minus cylinder", [] { return CsgJudge::makeBox({-1, -1, -1}, {1, 1, 1}); },
         [] { return CsgJudge::transformed(CsgJudge::makeCylinder({0, 0, 0}, 0.5, 3, 20), 0.3, 0.15, {0.1, 0, 0}); },
         {Operation::Difference}},
        {"cylinder and sphere", [] { return CsgJudge::makeCylinder({0, 0, 0}, 0.7, 2, 20); },
         [] { return CsgJudge::transformed(CsgJudge::makeSphere({0, 0, 0}, 0.9, 20, 10), 0.2, 0.1, {0.2, 0.3, 0}); },
         {Operation::Intersection, Operation::Union}},
    },
               kCurvedSolidTestSnap);
}

TEST(CSGSolid, ChainedOperationsAgreeWithCorefinementOfTheOriginals)
{
    const Mesh a = CsgJudge::makeBox({0, 0, 0}, {2, 2, 2});
    const Mesh b = CsgJudge::makeBox({1, 0.5, 0.5}, {3, 1.5, 1.5});
    const Mesh c = CsgJudge::transformed(CsgJudge::makeSphere({0, 0, 0}, 0.8, 16, 8), 0.3, 0.2, {1.5, 1, 1});

    // The expected chain is computed by CGAL from its own intermediate results, so errors that
    // build up in ours are not copied into the expectation.
    const Mesh unionAB = cgalResult(a, b, Operation::Union);
    const Mesh expected = cgalResult(unionAB, c, Operation::Difference);
    // The inner union uses the default snap of 0.001, the outer difference the finer 0.0001. The
    // result is itself an operand of the third merge below.
    const auto ours = mergeSolids(Operation::Difference,
                                  mergeSolids(Operation::Union, CsgJudge::toBrush(a), CsgJudge::toBrush(b)),
                                  CsgJudge::toBrush(c), kCurvedSolidTestSnap);
    expectSameSolid(*ours, expected, samplingBox(unionAB, c));

    const Mesh d = CsgJudge::makeBox({0.5, 0.5, -1}, {1.5, 1.5, 3});
    const Mesh expectedThird = cgalResult(expected, d, Operation::Union);
    const auto third = mergeSolids(Operation::Union, ours, CsgJudge::toBrush(d), kCurvedSolidTestSnap);
    // Taking c away cannot enlarge the solid, so the bounds of the first union, joined with those
    // of d, still cover it.
    expectSameSolid(*third, expectedThird, samplingBox(unionAB, d));
}

namespace
{
// A closed surface runs each of its edges as often one way as the other, and holds no face twice
// (in either direction). Where the operands meet only along an edge, four faces share it; elsewhere
// exactly two do, one each way. Points are compared exactly, as the operation hands every face its
// corners from one shared pool.
struct SurfaceFaults
{
    // Directed edges whose reverse is missing or runs a different number of times; 0 means closed.
    int unmatchedEdges = 0;
    // Counted once per direction, so one edge shared by four faces adds 2.
    int edgesOfMoreThanTwoFaces = 0;
    // Counts a repeated face once, however many copies there are.
    int doubledFaces = 0;
};

SurfaceFaults surfaceFaults(const QUADRON::CSGBrush& brush)
{
    using Corner = std::array<float, 3>;
    std::map<std::pair<Corner, Corner>, int> directed;
    std::map<std::array<Corner, 3>, int> faces;
    SurfaceFaults faults;
    for (const QUADRON::CSGBrush::Face& face : brush.faces)
    {
        std::array<Corner, 3> corners;
        for (int k = 0; k < 3; ++k)
            corners[std::size_t(k)] = {face.vertices[k].x, face.vertices[k].y, face.vertices[k].z};
        for (int k = 0; k < 3; ++k)
            ++directed[{corners[std::size_t(k)], corners[std::size_t((k + 1) % 3)]}];
        // Sorting gives both windings of a face the same key. It has to come after the edges are
        // counted, because it destroys their direction.
        std::sort(corners.begin(), corners.end());
        if (++faces[corners] == 2)
            ++faults.doubledFaces;
    }
    for (const auto& [edge, count] : directed)
    {
        // Looked up with find, since operator[] would insert missing edges into the map during the
        // loop.
        const auto reverse = directed.find({edge.second, edge.first});
        if (reverse == directed.end() || reverse->second != count)
            ++faults.unmatchedEdges;
        else if (count != 1)
            ++faults.edgesOfMoreThanTwoFaces;
    }
    return faults;
}

// The minimum must lie below the maximum on each axis, for both boxes.
struct BoxPair
{
    Point minA, maxA, minB, maxB;
};

// Each extent is clamped at 0 because boxes that do not overlap give an inverted box. Without the
// clamp, two negative extents would multiply to a positive volume: -1 * -1 * 1 = 1.
double boxVolume(const Point& min, const Point& max)
{
    return std::max(0.0, max.x - min.x) * std::max(0.0, max.y - min.y) * std::max(0.0, max.z - min.z);
}

// The overlap runs from the larger minimum to the smaller maximum on each axis. For boxes of
// volume 8 that share 1 * 2 * 2 = 4, the union is 8 + 8 - 4 = 12 and the difference 8 - 4 = 4.
double analyticVolume(const BoxPair& pair, Operation operation)
{
    const Point low{std::max(pair.minA.x, pair.minB.x), std::max(pair.minA.y, pair.minB.y),
                    std::max(pair.minA.z, pair.minB.z)};
    const Point high{std::min(pair.maxA.x, pair.maxB.x), std::min(pair.maxA.y, pair.maxB.y),
                     std::min(pair.maxA.z, pair.maxB.z)};
    const double a = boxVolume(pair.minA, pair.maxA);
    const double b = boxVolume(pair.minB, pair.maxB);
    const double both = boxVolume(low, high);
    return operation == Operation::Union ? a + b - both : operation == Operation::Intersection ? both : a - both;
}

// Whether the boxes meet only along an edge or at a corner: touching on two axes at least.
bool meetOnlyAlongAnEdge(const BoxPair& pair)
{
    // An axis counts when one box ends exactly where the other begins. Exact comparison works
    // because the coordinates used here are multiples of a quarter, which a double holds exactly.
    // Boxes that meet on a whole face score 1, on an edge 2, at a corner 3.
    int touchingAxes = 0;
    for (double Point::*axis : {&Point::x, &Point::y, &Point::z})
        touchingAxes += pair.maxA.*axis == pair.minB.*axis || pair.maxB.*axis == pair.minA.*axis;
    return touchingAxes >= 2;
}

void expectClosedWithVolume(const BoxPair& pair)
{
    const auto a = CsgJudge::toBrush(CsgJudge::makeBox(pair.minA, pair.maxA));
    const auto b = CsgJudge::toBrush(CsgJudge::makeBox(pair.minB, pair.maxB));
    for (Operation operation : kAllOperations)
    {
        SCOPED_TRACE(operationName(operation));
        const auto result = mergeSolids(operation, a, b);
        const SurfaceFaults faults = surfaceFaults(*result);
        EXPECT_EQ(faults.unmatchedEdges, 0) << result->faces.size() << " faces";
        EXPECT_EQ(faults.doubledFaces, 0) << result->faces.size() << " faces";
        if (!meetOnlyAlongAnEdge(pair))
        {
            EXPECT_EQ(faults.edgesOfMoreThanTwoFaces, 0) << result->faces.size() << " faces";
        }
        const double expected = analyticVolume(pair, operation);
        EXPECT_NEAR(CsgJudge::signedVolume(CsgJudge::toMesh(*result)), expected, std::max(expected, 1.0) * 1e-4);
        // The volumes of boxes on quarter coordinates are exact, so 0.0 can be tested directly. An
        // empty result must then have no faces at all, which is stricter than a volume near zero.
        if (expected == 0.0)
        {
            EXPECT_TRUE(result->faces.empty()) << result->faces.size() << " faces";
        }
    }
}
}

TEST(CSGSolid, TouchingAndCoplanarBoxesGiveClosedSurfaces)
{
    // The pair sharing both side planes spans the same x range, -0.25 to 1.5, and overlaps by 0.5
    // in y and 0.75 in z, so the common volume is 1.75 * 0.5 * 0.75 = 0.65625.
    const struct
    {
        const char* name;
        BoxPair pair;
    } cases[] = {
        {"touching on a whole face", {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 1, 1}}},
        {"touching on part of a face", {{0, 0, 0}, {2, 2, 2}, {2, 0.5, 0.5}, {4, 1.5, 1.5}}},
        {"touching on an edge", {{0, 0, 0}, {1, 1, 1}, {1, 1, 0}, {2, 2, 1}}},
        {"touching at a corner", {{0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {2, 2, 2}}},
        {"sharing both side planes",
         {{-0.25, 0.25, 1}, {1.5, 2, 2.25}, {-0.25, 0.75, -0.25}, {1.5, 1.25, 1.75}}},
        {"sharing one side plane", {{0, 0, 0}, {2, 2, 2}, {1, 0, 0}, {3, 2, 2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        expectClosedWithVolume(c.pair);
    }
}

TEST(CSGSolid, RandomBoxPairsGiveClosedSurfacesOfTheirVolume)
{
    // Corners on a grid of quarters, so that many pairs share planes or only touch.
    std::uint32_t seed = 2024;
    const auto quarter = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Thirteen possible values, from 0 * 0.25 - 1.5 = -1.5 to 12 * 0.25 - 1.5 = 1.5, taken
        // from the upper bits of the seed.
        return double((seed >> 16) % 13) * 0.25 - 1.5;
    };
    const auto randomBox = [&](Point& min, Point& max) {
        for (double Point::*axis : {&Point::x, &Point::y, &Point::z})
        {
            double low = quarter();
            double high = quarter();
            if (low > high)
                std::swap(low, high);
            // Equal ends would make a flat box without volume, so it is made a quarter thick; an
            // end can therefore reach 1.75.
            if (low == high)
                high += 0.25;
            min.*axis = low;
            max.*axis = high;
        }
    };
    for (int i = 0; i < 200; ++i)
    {
        BoxPair pair;
        randomBox(pair.minA, pair.maxA);
        randomBox(pair.minB, pair.maxB);
        SCOPED_TRACE("pair " + std::to_string(i));
        expectClosedWithVolume(pair);
        // Stops at the first failing pair to keep the output short. With the fixed seed, the index
        // in the trace is enough to find that pair again.
        if (HasFailure())
            break;
    }
}
