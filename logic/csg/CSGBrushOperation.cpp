/*
 * Combines two triangle brushes into one by union, intersection or subtraction. mergeBrushes
 * filters face pairs by their boxes, lets splitFacePair cut faces that meet, pools the pieces, has
 * the pool mark those inside the other operand, and copies the pieces the operation keeps into the
 * result. A union of brushes with disjoint boxes goes to combineBrushes instead. The splitter maps
 * link cutting and pooling: a face without an entry passes whole, one with an empty splitter
 * vanishes. The stages draw on one budget, and the last possible refusal comes before the result
 * is written.
 */
#include "logic/csg/CSGBrushOperation.h"

#include "engine/log/Log.h"
#include "engine/math/Plane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// Packed opaque white, the colour of a face without one.
constexpr std::int32_t kNoColourValue = std::int32_t(0xFFFFFFFFu);
// Slack of the face box and plane side tests. The separating axis test in splitFacePair writes the
// same 1e-5 as a literal, so a change here does not reach it.
constexpr float kMergeTolerance = 1e-5f;
// The smallest snap distance: the splitter tells a crossing at a corner from the corner by
// the snap, and with 0 (or a NaN, or a snap whose square underflows) it never can and would
// cut the same corner again and again.
constexpr float kMinimumVertexSnap = 1e-6f;
// What one face costs a merge besides its pairs, in the budget's steps: copied, snapped into the
// pool, its inside found by a ray through the pool's box tree. Measured against a pair whose boxes
// are compared: a chain of merges whose result grows spends its time there, not on its pairs.
constexpr std::uint64_t kStepsPerFace = 256;

// (a - c) x (a - b), of unit length unless it is too short to normalise.
ZEPH::Vector3 mergeFaceNormal(const ZEPH::Vector3 (&corners)[3])
{
    // Points to the front of a clockwise face: a (0, 0, 0), b (0, 1, 0), c (1, 0, 0) gives (-1, 0,
    // 0) x (0, -1, 0) = (0, 0, 1).
    ZEPH::Vector3 normal = (corners[0] - corners[2]).cross(corners[0] - corners[1]);
    normal.normalise();
    return normal;
}

bool brushBoxesOverlap(const ZEPH::Box& a, const ZEPH::Box& b)
{
    // Boxes that merely touch count as overlapping, so a union of touching brushes takes the full
    // merge. The negated form makes a NaN bound count as no overlap.
    for (int axis = 0; axis < 3; ++axis)
        if (!(b.vMax[axis] >= a.vMin[axis] && a.vMax[axis] >= b.vMin[axis]))
            return false;
    return true;
}

bool faceBoxesOverlap(const ZEPH::Box& a, const ZEPH::Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (!(a.vMin[axis] <= b.vMax[axis] + kMergeTolerance && b.vMin[axis] <= a.vMax[axis] + kMergeTolerance))
            return false;
    return true;
}

// The raw corners of all face boxes, valid or not: a face box that overlaps no part of it
// overlaps no face of the brush.
ZEPH::Box faceBoxHull(const std::vector<CSGBrush::Face>& faces, const std::vector<int>& indices)
{
    // Starts inside out, so the first face sets all bounds. With no indices it stays that way and
    // overlaps nothing, which makes the caller drop every face of the other brush.
    ZEPH::Box hull;
    hull.vMin = ZEPH::Vector3(std::numeric_limits<float>::infinity());
    hull.vMax = ZEPH::Vector3(-std::numeric_limits<float>::infinity());
    for (int index : indices)
        for (int axis = 0; axis < 3; ++axis)
        {
            hull.vMin[axis] = std::min(hull.vMin[axis], faces[std::size_t(index)].aabb.vMin[axis]);
            hull.vMax[axis] = std::max(hull.vMax[axis], faces[std::size_t(index)].aabb.vMax[axis]);
        }
    return hull;
}

bool hasShortEdge(const CSGBrush::Face& face, float snapSquared)
{
    // Compares squares to avoid a root: a snap of 0.001 arrives as 1e-6. An edge of exactly the
    // snap length is not short.
    for (int k = 0; k < 3; ++k)
        if (face.vertices[k].squaredDistance(face.vertices[(k + 1) % 3]) < snapSquared)
            return true;
    return false;
}

// Whether all three corners lie strictly on one side of the face's plane.
bool cornersOnOneSide(const ZEPH::Plane& plane, const ZEPH::Vector3 (&corners)[3])
{
    int front = 0;
    int behind = 0;
    for (const ZEPH::Vector3& corner : corners)
    {
        // A corner on the plane counts for neither side, so a triangle that touches the plane or
        // lies in it is not ruled out here and goes on to the later tests.
        if (plane.isOnPlane(corner, kMergeTolerance))
            continue;
        if (plane.isFrontSide(corner))
            ++front;
        else
            ++behind;
    }
    return front == 3 || behind == 3;
}

std::int32_t colourValueOf(const CSGBrush& brush, const CSGBrush::Face& face)
{
    // An index past the end of colors is treated like -1 instead of being read.
    if (face.colorIndex < 0 || std::size_t(face.colorIndex) >= brush.colors.size())
        return kNoColourValue;
    return brush.colors[std::size_t(face.colorIndex)];
}

// Logs the refusal and answers false, so that mergeBrushes can return the call directly.
bool refuseOverBudget(const CSGBrush& a, const CSGBrush& b, const CSGMergeBudget& budget)
{
    ZEPH_LOG_ERROR("CSG merge refused: brushes of %zu and %zu faces need more than the %llu steps one combination "
                   "may take",
                   a.faces.size(), b.faces.size(), static_cast<unsigned long long>(budget.limit()));
    return false;
}

void addOperandToPool(const CSGBrush& brush, const CSGBrushOperation::SplitterMap& splitters, bool fromB,
                      CSGBrushOperation::FacePool& pool)
{
    for (std::size_t i = 0; i < brush.faces.size(); ++i)
    {
        const CSGBrush::Face& face = brush.faces[i];
        const std::int32_t colour = colourValueOf(brush, face);
        // The brush's default is resolved here because pooled faces of both operands end up in one
        // brush, where a face could no longer find the default of its source.
        const std::int32_t uvMode = face.uvMode == CSGBrush::BrushUvMode ? brush.defaultUvMode : face.uvMode;
        const auto splitter = splitters.find(int(i));
        // A face that was cut is replaced by its pieces. The empty splitter of a face with a short
        // edge has none, which is how such a face leaves the merge.
        if (splitter != splitters.end())
            splitter->second.emitTriangles(pool, colour, fromB, uvMode);
        else
            pool.addTriangle(face.vertices, face.uvs, colour, fromB, uvMode);
    }
}
}

ZEPH::Vector2 CSGBrushOperation::scaleUV(std::int32_t mode, const ZEPH::Vector3&, const ZEPH::Vector3& normal,
                                         const ZEPH::Vector2& uv, const ZEPH::Vector3& scale) const
{
    switch (mode)
    {
    case 1:
        // With scale (2, 3, 4) and uv (1, 1), a face looking up gives (4, 2), one looking along z
        // (2, 3) and one along x (4, 3). A slanted face, with no component above 0.99, keeps its
        // uv.
        if (std::fabs(normal.y) > 0.99f)
            return {uv.x * scale.z, uv.y * scale.x};
        if (std::fabs(normal.z) > 0.99f)
            return {uv.x * scale.x, uv.y * scale.y};
        if (std::fabs(normal.x) > 0.99f)
            return {uv.x * scale.z, uv.y * scale.y};
        return uv;
    case 2:
        return {uv.x * scale.x, uv.y * scale.x};
    case 3:
    case 4:
        if (std::fabs(normal.y) >= 1.0f)
            return {uv.x * scale.x, uv.y * scale.x};
        return {uv.x * scale.x, uv.y * scale.y};
    case 7:
        return {uv.x * scale.x, uv.y * scale.y};
    default:
        return uv;
    }
}

std::shared_ptr<CSGBrush> CSGBrushOperation::combineBrushes(const std::vector<std::shared_ptr<CSGBrush>>& brushes,
                                                            const ZEPH::Vector3& uvScale) const
{
    std::shared_ptr<CSGBrush> result = CSGBrush::create();
    std::size_t faceCount = 0;
    std::size_t colourCount = 0;
    for (const auto& brush : brushes)
    {
        faceCount += brush->faces.size();
        colourCount += brush->colors.size();
    }
    result->faces.reserve(faceCount);
    result->colors.reserve(colourCount);
    result->aabb.setEmpty();

    // Colour value to its position in the result's colors.
    std::map<std::int32_t, std::int32_t> positions;
    for (const auto& brush : brushes)
    {
        const ZEPH::Vector3 scale = brush->transform.getScale() * uvScale;
        for (CSGBrush::Face& face : brush->faces)
        {
            // Set before the copy is made, so that the source face and its copy carry the same
            // mode.
            face.uvMode = brush->defaultUvMode;
            CSGBrush::Face& copy = result->faces.emplace_back(face);
            const ZEPH::Vector3 normal = mergeFaceNormal(copy.vertices);
            for (int k = 0; k < 3; ++k)
                copy.uv3s[k] = scaleUV(copy.uvMode, copy.vertices[k], normal, copy.uvs[k], scale);
            // Carried by value, so that a colour keeps its value whatever its index was in
            // its own brush; a face without colour keeps the no-colour value.
            const std::int32_t value = colourValueOf(*brush, face);
            // Equal values from different brushes share one entry: if the first brush uses 5 and 9
            // and the second 9 and 7, colors becomes 5, 9, 7 and the second brush's index 0 turns
            // into 1.
            const auto [entry, added] = positions.try_emplace(value, std::int32_t(result->colors.size()));
            if (added)
                result->colors.push_back(value);
            copy.colorIndex = entry->second;
        }
        if (brush->aabb.isValid)
            result->aabb.merge(brush->aabb);
    }
    return result;
}

std::uint64_t CSGBrushOperation::splitFacePair(const CSGBrush& a, int faceA, const CSGBrush& b, int faceB,
                                               SplitterMap& splittersA, SplitterMap& splittersB, float vertexSnap) const
{
    const CSGBrush::Face& first = a.faces[std::size_t(faceA)];
    const CSGBrush::Face& second = b.faces[std::size_t(faceB)];
    const float snapSquared = vertexSnap * vertexSnap;
    const bool firstDegenerate = hasShortEdge(first, snapSquared);
    // Replaces any splitter the face has. The test depends on the face and the snap alone, so
    // under the same snap each later pair with this face also returns here and the splitter stays
    // empty.
    if (firstDegenerate)
        splittersA[faceA] = FaceSplitter();
    const bool secondDegenerate = hasShortEdge(second, snapSquared);
    if (secondDegenerate)
        splittersB[faceB] = FaceSplitter();
    if (firstDegenerate || secondDegenerate)
        return 0;

    // The two plane tests come first: either can rule the pair out before the nine edge pairs are
    // tried.
    const ZEPH::Plane planeA(first.vertices[0], first.vertices[1], first.vertices[2], true);
    if (cornersOnOneSide(planeA, second.vertices))
        return 0;
    const ZEPH::Plane planeB(second.vertices[0], second.vertices[1], second.vertices[2], true);
    if (cornersOnOneSide(planeB, first.vertices))
        return 0;

    // Separating axes across the edge pairs.
    for (int k = 0; k < 3; ++k)
    {
        ZEPH::Vector3 edgeA = first.vertices[k] - first.vertices[(k + 1) % 3];
        edgeA.normalise();
        for (int m = 0; m < 3; ++m)
        {
            ZEPH::Vector3 edgeB = second.vertices[m] - second.vertices[(m + 1) % 3];
            edgeB.normalise();
            ZEPH::Vector3 axis = edgeA.cross(edgeB);
            // Parallel edges span no axis; a zero vector could not be normalised and would
            // separate nothing.
            if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
                continue;
            axis.normalise();
            float minA = 1e20f;
            float maxA = -1e20f;
            float minB = 1e20f;
            float maxB = -1e20f;
            for (int c = 0; c < 3; ++c)
            {
                const float onA = axis.dot(first.vertices[c]);
                const float onB = axis.dot(second.vertices[c]);
                minA = std::min(minA, onA);
                maxA = std::max(maxA, onA);
                minB = std::min(minB, onB);
                maxB = std::max(maxB, onB);
            }
            // The interval of the first face as half width and centre. If it spans 0 to 2, both
            // are 1; a second face starting at 2.5 gives 2.5 - 1 - 1 = 0.5, above the tolerance,
            // so a gap lies between them and nothing is cut.
            const float half = (maxA - minA) * 0.5f;
            const float mid = (maxA + minA) * 0.5f;
            if (double(minB) - double(half) - double(mid) > 1e-5 || double(maxB) + double(half) - double(mid) < -1e-5)
                return 0;
        }
    }

    // One splitter per face gathers the cuts of all its pairs, so it is created at the first
    // meeting and found again at later ones.
    auto splitterA = splittersA.find(faceA);
    if (splitterA == splittersA.end())
        splitterA = splittersA.emplace(faceA, FaceSplitter(a, faceA, vertexSnap)).first;
    auto splitterB = splittersB.find(faceB);
    if (splitterB == splittersB.end())
        splitterB = splittersB.emplace(faceB, FaceSplitter(b, faceB, vertexSnap)).first;
    // Splitters keep counting across pairs, so the difference charges only this pair's cuts.
    const std::uint64_t before = splitterA->second.getSteps() + splitterB->second.getSteps();
    // Both cuts read the faces from the brushes, which stay unchanged, so the second cut does not
    // depend on the pieces made by the first.
    splitterA->second.insertFace(b, faceB);
    splitterB->second.insertFace(a, faceA);
    return splitterA->second.getSteps() + splitterB->second.getSteps() - before;
}

bool CSGBrushOperation::mergeBrushes(std::uint8_t operation, const std::shared_ptr<CSGBrush>& a,
                                     const std::shared_ptr<CSGBrush>& b, std::shared_ptr<CSGBrush>& result,
                                     float vertexSnap, const ZEPH::Vector3& uvScale) const
{
    CSGMergeBudget budget;
    return mergeBrushes(operation, a, b, result, vertexSnap, uvScale, budget);
}

bool CSGBrushOperation::mergeBrushes(std::uint8_t operation, const std::shared_ptr<CSGBrush>& a,
                                     const std::shared_ptr<CSGBrush>& b, std::shared_ptr<CSGBrush>& result,
                                     float requestedSnap, const ZEPH::Vector3& uvScale, CSGMergeBudget& budget) const
{
    // A NaN fails the comparison and so gets the minimum as well.
    const float vertexSnap = requestedSnap >= kMinimumVertexSnap ? requestedSnap : kMinimumVertexSnap;
    // Charged before the box test, so a plain concatenation pays too: two brushes of 1,000 faces
    // cost 2,000 * 256 = 512,000 steps.
    if (!budget.take((a->faces.size() + b->faces.size()) * kStepsPerFace))
        return refuseOverBudget(*a, *b, budget);
    if (!brushBoxesOverlap(a->aabb, b->aabb) && operation == Union)
    {
        result = combineBrushes({a, b}, uvScale);
        return true;
    }

    // Face pairs in the order of A's faces, then B's; faces outside the other brush's reach
    // meet none of its faces and are left out of the pair loop.
    SplitterMap splittersA;
    SplitterMap splittersB;
    std::vector<int> facesA(a->faces.size());
    std::vector<int> facesB(b->faces.size());
    for (std::size_t i = 0; i < facesA.size(); ++i)
        facesA[i] = int(i);
    for (std::size_t j = 0; j < facesB.size(); ++j)
        facesB[j] = int(j);
    const ZEPH::Box hullB = faceBoxHull(b->faces, facesB);
    // A is thinned against the whole of B first; B is then thinned against the hull of what
    // remains of A, which can only be tighter. If A has no faces left, B keeps none either, and no
    // pair is tried.
    std::erase_if(facesA, [&](int i) { return !faceBoxesOverlap(a->faces[std::size_t(i)].aabb, hullB); });
    const ZEPH::Box hullA = faceBoxHull(a->faces, facesA);
    std::erase_if(facesB, [&](int j) { return !faceBoxesOverlap(hullA, b->faces[std::size_t(j)].aabb); });
    // Every pair's boxes are compared; a pair that meets is charged what its cuts walked.
    if (!budget.take(std::uint64_t(facesA.size()) * facesB.size()))
        return refuseOverBudget(*a, *b, budget);
    for (int i : facesA)
    {
        const ZEPH::Box& boxA = a->faces[std::size_t(i)].aabb;
        for (int j : facesB)
            if (faceBoxesOverlap(boxA, b->faces[std::size_t(j)].aabb) &&
                !budget.take(splitFacePair(*a, i, *b, j, splittersA, splittersB, vertexSnap)))
                return refuseOverBudget(*a, *b, budget);
    }

    FacePool pool(vertexSnap);
    addOperandToPool(*a, splittersA, false, pool);
    addOperandToPool(*b, splittersB, true, pool);
    // The last point at which the merge can be refused; result is written only after it. The pool
    // must hold both operands by now, since inside is judged against the other one.
    if (!pool.classifyFaces(budget))
        return refuseOverBudget(*a, *b, budget);

    // Subtraction keeps pieces whose two flags agree: A's outside B (false, false) and B's inside
    // A (true, true). An unknown operation keeps nothing.
    const auto keeps = [operation](const FacePool::Triangle& triangle) {
        switch (operation)
        {
        case Union:
            return !triangle.inside;
        case Intersection:
            return triangle.inside && !triangle.meetsOppositeFace;
        case Subtraction:
            return triangle.fromB == triangle.inside;
        default:
            return false;
        }
    };
    const ZEPH::Vector3 scaleA = a->transform.getScale() * uvScale;
    const ZEPH::Vector3 scaleB = b->transform.getScale() * uvScale;
    const auto& triangles = pool.getTriangles();
    const auto& points = pool.getPoints();
    // Clearing before the resize gives every face its default values, so fields the loop does not
    // write, such as side, hold nothing from an earlier result.
    result->faces.clear();
    result->faces.resize(std::size_t(std::count_if(triangles.begin(), triangles.end(), keeps)));
    std::size_t next = 0;
    for (const FacePool::Triangle& triangle : triangles)
    {
        if (!keeps(triangle))
            continue;
        CSGBrush::Face& face = result->faces[next++];
        for (int k = 0; k < 3; ++k)
        {
            face.vertices[k] = points[std::size_t(triangle.points[k])];
            face.uvs[k] = triangle.uvs[k];
        }
        face.colorIndex = triangle.colorIndex;
        face.uvMode = triangle.uvMode;
        // Kept pieces of B bound the difference from inside A, so they face the other way.
        if (operation == Subtraction && triangle.fromB)
        {
            // Swapping two corners reverses the winding and with it the normal; the uvs move along
            // so that each stays with its corner.
            std::swap(face.vertices[1], face.vertices[2]);
            std::swap(face.uvs[1], face.uvs[2]);
        }
        const ZEPH::Vector3 normal = mergeFaceNormal(face.vertices);
        const ZEPH::Vector3& scale = triangle.fromB ? scaleB : scaleA;
        for (int k = 0; k < 3; ++k)
            face.uv3s[k] = scaleUV(face.uvMode, face.vertices[k], normal, face.uvs[k], scale);
    }
    // Other operations leave no faces, and the result's box then keeps its value.
    if (operation <= Subtraction)
        result->regenerateBoxes();

    const auto& colourMap = pool.getColorMap();
    // The pool's whole map is written out, not just the colours of kept pieces, because the
    // indices copied into the faces refer to its numbering.
    result->colors.assign(colourMap.size(), 0);
    for (const auto& [value, index] : colourMap)
        result->colors[std::size_t(index)] = value;
    return true;
}
}
